// The input list's cells: which cells an input table gives, where they lie,
// where the separator and the reference picture stand, and what each cell
// says in which colour.
#include "InputTestTables.h"

#include "inputs/InputAreaRects.h"
#include "inputs/InputCellTexts.h"
#include "inputs/InputCells.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

constexpr PortId kHdmiCell = 0x1800, kDvi = 0x1000, kVga = 0x0800, kDp = 0x2800, kEth = 0x3000, kFourK = 0x6000,
                 kTwoArea = 0x6800;

struct LaidOut {
    InputTable table;
    InputCellLayout layout;
    std::vector<InputCell> cells;
    LaidOut(std::initializer_list<PortId> ports)
    {
        FillInputs(table, ports);
        layout.Layout(table);
        cells = DeriveInputCells(table);
    }
};

// Expected rectangles follow a fixed grid. A cell is 280 pixels wide (10 to 290) and the next
// starts one pixel on (291), so four one-cell inputs fill a row at x 10, 291, 572 and 853. Rows
// are 88 high (28 to 116) and the next begins at 118, a pitch of 90. A four-area input's whole
// cell keeps the 280 width, then its four areas take 210 each: 291–501, 502–712, 713–923,
// 924–1134.
TEST(InputCells, LayoutTable)
{
    struct Case {
        const char *what;
        std::vector<PortId> ports;
        // Rectangles are listed in the order DeriveInputCells returns the cells, so index i of
        // rects is compared with layout.Rect(i).
        std::vector<EdgeRect> rects; // in cell order
    };
    const Case cases[] = {
        {"eight one-cell inputs: two rows",
         {kHdmiCell, kHdmiCell + 1, kHdmiCell + 2, kHdmiCell + 3, kHdmiCell + 4, kHdmiCell + 5, kHdmiCell + 6, kHdmiCell + 7},
         {{10, 28, 290, 116}, {291, 28, 571, 116}, {572, 28, 852, 116}, {853, 28, 1133, 116},
          {10, 118, 290, 206}, {291, 118, 571, 206}, {572, 118, 852, 206}, {853, 118, 1133, 206}}},
        {"a four-area input first fills row 1",
         {kFourK, kHdmiCell},
         {{10, 28, 290, 116}, {291, 28, 501, 116}, {502, 28, 712, 116}, {713, 28, 923, 116}, {924, 28, 1134, 116},
          {10, 118, 290, 206}}},
        // A four-area input fills a row of its own, so the next input's cell
        // never lies over its areas.
        {"one-cell, four-area, one-cell: no cell over another",
         {kHdmiCell, kFourK, kHdmiCell + 1},
         {{10, 28, 290, 116}, {10, 118, 290, 206}, {291, 118, 501, 206}, {502, 118, 712, 206}, {713, 118, 923, 206},
          {924, 118, 1134, 206}, {10, 208, 290, 296}}},
        {"three one-cell inputs, then a two-area input: its halves on the next row",
         {kHdmiCell, kHdmiCell + 1, kHdmiCell + 2, kTwoArea},
         {{10, 28, 290, 116}, {291, 28, 571, 116}, {572, 28, 852, 116}, {10, 118, 290, 206}, {291, 118, 571, 206}}},
        {"Ethernet inputs stand two to a row",
         {kEth, kEth + 1, kEth + 2, kEth + 3},
         {{10, 28, 290, 116}, {291, 28, 571, 116}, {10, 118, 290, 206}, {291, 118, 571, 206}}},
        {"two two-area inputs fill a row",
         {kTwoArea, kTwoArea + 1, kHdmiCell},
         {{10, 28, 290, 116}, {291, 28, 571, 116}, {572, 28, 852, 116}, {853, 28, 1133, 116},
          {10, 118, 290, 206}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputTable table;
        table.AllocInputTable(int(c.ports.size()));
        // Every record gets its own index and the table's size as its count, so the cases differ
        // only in their port ids.
        for (std::size_t i = 0; i < c.ports.size(); ++i)
            table.SetInputPortInfo({c.ports[i], std::uint32_t(i), std::uint32_t(c.ports.size()), {}});
        InputCellLayout layout;
        // Layout returns the rectangle of the last cell it placed, which must equal the case's
        // final expected rectangle.
        const EdgeRect last = layout.Layout(table);
        ASSERT_EQ(DeriveInputCells(table).size(), c.rects.size());
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(layout.Rect(int(i)), c.rects[i]) << "cell " << i;
        EXPECT_EQ(last, c.rects.back());
        // Each unordered pair is checked once (j > i), so an overlap is reported with both cell
        // numbers.
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            for (std::size_t j = i + 1; j < c.rects.size(); ++j)
                EXPECT_FALSE(layout.Rect(int(i)).toQRect().intersects(layout.Rect(int(j)).toQRect()))
                    << "cells " << i << " and " << j << " overlap";
    }
}

TEST(InputCells, KindsOfCells)
{
    // Laid out from a four-area input, a two-area input and a one-cell input.
    LaidOut l{kFourK, kTwoArea, kHdmiCell};
    // The four-area input yields its whole cell plus areas 1 to 4, the two-area input a whole cell
    // and a right half, and the one-cell input a single whole cell: eight cells in all.
    const std::vector<InputCell> expected{{0, kCellFourKWhole}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                          {1, kCellWhole},      {1, kCellRightHalf}, {2, kCellWhole}};
    EXPECT_EQ(l.cells, expected);
}

// Index 1 is never given a port record, so the table has a gap between entries 0 and 2.
TEST(InputCells, AnInputWithoutAPortEndsTheLayoutAndHasNoCell)
{
    InputTable table;
    table.AllocInputTable(3);
    table.SetInputPortInfo({kHdmiCell, 0, 3, {}});
    table.SetInputPortInfo({kDvi, 2, 3, {}});
    InputCellLayout layout;
    // The walk stops at the gap, so the rectangle Layout returns is that of input 0's cell. Input
    // 2 still gets a cell in the derived list, but it has no rectangle.
    EXPECT_EQ(layout.Layout(table), (EdgeRect{10, 28, 290, 116}));
    const auto cells = DeriveInputCells(table);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[1].input, 2);
    EXPECT_TRUE(layout.Rect(1).isEmpty()); // the walk stopped before it
}

TEST(InputCells, NoMoreThan180Cells)
{
    // 181 inputs: the last one gets no cell and nothing is written past the list.
    InputTable table;
    table.AllocInputTable(181);
    // The id expression equals kHdmiCell + i, since (i % 128) + ((i / 128) << 7) is i again.
    for (std::uint32_t i = 0; i < 181; ++i)
        table.SetInputPortInfo({PortId(kHdmiCell + (i % 128) + ((i / 128) << 7)), i, 181, {}});
    EXPECT_EQ(DeriveInputCells(table).size(), std::size_t(kMaxInputCells));
    InputCellLayout layout;
    layout.Layout(table);
    // Cell 179 is 179 / 4 = row 44, column 3, so it spans x 853 to 1133 and starts 44 × 90 pixels
    // below the first row's top of 28.
    EXPECT_EQ(layout.Rect(179), (EdgeRect{853, 28 + 44 * 90, 1133, 116 + 44 * 90}));
    EXPECT_TRUE(layout.Rect(180).isEmpty());
    // Four-area inputs reach the bound sooner.
    table.FreeInputTable();
    // Forty four-area inputs at five cells each would make 200 cells. The derived list stops at
    // kMaxInputCells, and Layout must still run to the end over such a table.
    table.AllocInputTable(40);
    for (std::uint32_t i = 0; i < 40; ++i)
        table.SetInputPortInfo({PortId(kFourK + i), i, 40, {}});
    EXPECT_EQ(DeriveInputCells(table).size(), std::size_t(kMaxInputCells));
    layout.Layout(table);
}

TEST(InputCells, HitTestFindsTheCellUnderThePoint)
{
    // The two one-cell inputs fill row 1 at indices 0 and 1. The four-area input takes its own
    // row: whole cell 2 at x 10–290, then areas as cells 3, 4, 5 and 6.
    LaidOut l{kHdmiCell, kHdmiCell + 1, kFourK};
    const int count = int(l.cells.size());
    EXPECT_EQ(l.layout.HitTest({300, 50}, count), 1);
    // x 600 falls in 502–712, the second area's span, and y 140 lies in row 2 (118–206), so the
    // hit is cell 4.
    EXPECT_EQ(l.layout.HitTest({600, 140}, count), 4); // area B, on the four-area input's own row
    // x 290 is a cell's right edge, yet it counts as the gap before the next cell at 291, so
    // HitTest finds nothing there.
    EXPECT_EQ(l.layout.HitTest({290, 50}, count), -1); // the pixel between two cells
    EXPECT_EQ(l.layout.HitTest({20, 20}, count), -1);  // the header strip
    l.layout.Clear();
    // Clear drops the stored rectangles, so a point that hit cell 1 before now hits nothing.
    EXPECT_EQ(l.layout.HitTest({300, 50}, count), -1);
}

TEST(InputCells, SeparatorAndReferencePicture)
{
    struct Case {
        const char *what;
        std::vector<PortId> ports;
        int separator;
        std::optional<int> referenceRight;
    };
    // With fewer than four cells the separator stays at 2 and there is no reference picture. Four
    // one-cell inputs put it at 1135, two past their right edge of 1133, and the reference picture
    // ends at 1133. A four-area input's row ends at 1134, giving 1136. Two Ethernet inputs give
    // 1133 and no picture.
    const Case cases[] = {
        {"empty table", {}, 2, std::nullopt},
        {"fewer than four cells", {kHdmiCell, kHdmiCell + 1}, 2, std::nullopt},
        {"four one-cell inputs", {kHdmiCell, kHdmiCell + 1, kHdmiCell + 2, kHdmiCell + 3}, 1135, 1133},
        {"a four-area input first", {kFourK}, 1136, 1134},
        {"two Ethernet inputs", {kEth, kEth + 1}, 1133, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputTable table;
        table.AllocInputTable(int(c.ports.size()));
        for (std::size_t i = 0; i < c.ports.size(); ++i)
            table.SetInputPortInfo({c.ports[i], std::uint32_t(i), std::uint32_t(c.ports.size()), {}});
        InputCellLayout layout;
        layout.Layout(table);
        EXPECT_EQ(layout.SeparatorX(table), c.separator);
        const auto reference = layout.ReferenceRect(table);
        EXPECT_EQ(reference.has_value(), c.referenceRight.has_value());
        if (reference && c.referenceRight) {
            EXPECT_EQ(reference->right, *c.referenceRight);
        }
    }
}

TEST(InputCellTexts, TextsAndColours)
{
    InputTable table;
    FillInputs(table, {kHdmiCell, kDp, kFourK, kTwoArea, kVga, kDvi, kHdmiCell + 1});
    GiveSignal(table, kHdmiCell, 1920, 1080);
    // The DP input reports 1925 pixels across; its cell shows 1920 and its icon row shows
    // 3840×1080.
    GiveSignal(table, kDp, 1925, 1080);
    GiveSignal(table, kFourK, 3840, 2160);
    // The area record at index 2 is replaced; cell kind 3, area C, then shows that record's
    // 1920×1080 size.
    table.FindInputByPortId(kFourK)->areas[2] = {0, 3, 0, 0, 1080, 1920, 1080, 3840, 2160};
    GiveSignal(table, kTwoArea, 2560, 1440);
    // A zero size counts as no signal for the VGA input.
    GiveSignal(table, kVga, 0, 0);
    GiveSignal(table, kDvi, 1920, 1200);

    const InputCellTexts hdmi = DescribeInputCell(table, {0, kCellWhole});
    EXPECT_EQ(hdmi.name, table.GetInputNameAt(0));
    EXPECT_EQ(hdmi.nameColour, inputcell::kSignal);
    EXPECT_EQ(hdmi.size, QStringLiteral("1920×1080"));
    EXPECT_EQ(hdmi.icons, (QStringList{"brightness.png", "contrast.png", "crop.png"}));
    EXPECT_TRUE(hdmi.framePicture);
    EXPECT_FALSE(hdmi.noSignalText);

    // DP: the receiver's five extra pixels go, the icon row shows the doubled size.
    const InputCellTexts dp = DescribeInputCell(table, {1, kCellWhole});
    EXPECT_EQ(dp.size, QStringLiteral("1920×1080"));
    EXPECT_EQ(dp.iconText, QStringLiteral("3840×1080"));

    // Area C: "4K" leaves the name, "-C" follows it, the size is the area's.
    const InputCellTexts areaC = DescribeInputCell(table, {2, 3});
    EXPECT_EQ(areaC.name, table.GetInputNameAt(2).remove(QStringLiteral("4K")).trimmed() + "-C");
    EXPECT_EQ(areaC.size, QStringLiteral("1920×1080"));
    EXPECT_FALSE(areaC.framePicture);
    EXPECT_EQ(areaC.label, QStringLiteral("-C")); // the processor gives no port name
    EXPECT_EQ(DescribeInputCell(table, {2, kCellFourKWhole}).icons.size(), 4); // EDID on the main cell only
    EXPECT_EQ(areaC.icons.size(), 3);

    // Two-area input split in halves: " L" and " R".
    EXPECT_TRUE(DescribeInputCell(table, {3, kCellWhole}).name.endsWith(QStringLiteral(" L")));
    EXPECT_TRUE(DescribeInputCell(table, {3, kCellRightHalf}).name.endsWith(QStringLiteral(" R")));

    // No signal: a red name, "No Signal", neither size nor icons.
    const InputCellTexts lost = DescribeInputCell(table, {4, kCellWhole});
    EXPECT_EQ(lost.nameColour, inputcell::kNoSignal);
    EXPECT_TRUE(lost.noSignalText);
    EXPECT_TRUE(lost.size.isEmpty());
    EXPECT_TRUE(lost.icons.isEmpty());

    EXPECT_EQ(DescribeInputCell(table, {5, kCellWhole}).icons.last(), QStringLiteral("EDID.png"));

    // A port record without a signal record: only the outline.
    const InputCellTexts bare = DescribeInputCell(table, {6, kCellWhole});
    EXPECT_FALSE(bare.hasSignalRecord);
    EXPECT_TRUE(bare.size.isEmpty() && bare.label.isEmpty() && bare.icons.isEmpty());
}

TEST(InputCellTexts, SideLettersOfTwoAreaInputs)
{
    struct Case {
        int width, height;
        const char *left, *right;
    };
    // Only 2560×1440 and 3840×1080 split a two-area input into " L" and " R". At 1920×1080 and
    // 3840×2160 both cells have no suffix.
    const Case cases[] = {{1920, 1080, "", ""}, {2560, 1440, " L", " R"}, {3840, 2160, "", ""},
                          {3840, 1080, " L", " R"}};
    for (const Case &c : cases) {
        InputTable table;
        FillInputs(table, {kTwoArea});
        GiveSignal(table, kTwoArea, c.width, c.height);
        EXPECT_EQ(InputCellSuffix(table, {0, kCellWhole}), QString::fromLatin1(c.left)) << c.width;
        EXPECT_EQ(InputCellSuffix(table, {0, kCellRightHalf}), QString::fromLatin1(c.right)) << c.width;
    }
}

TEST(InputCellTexts, ADefaultFourKNameShowsTheGeneratedName)
{
    InputTable table;
    FillInputs(table, {kFourK});
    // A name in the port's default form makes both labels use the generated name. The area cell
    // removes "4K", trims it and appends "-A".
    table.at(0)->port->name = QStringLiteral("1-HDMI4K");
    GiveSignal(table, kFourK, 3840, 2160);
    // The port's default name: the generated name in both places.
    EXPECT_EQ(DescribeInputCell(table, {0, kCellFourKWhole}).label, table.GetInputNameAt(0));
    EXPECT_EQ(DescribeInputCell(table, {0, 1}).label,
              table.GetInputNameAt(0).remove(QStringLiteral("4K")).trimmed() + "-A");
    // A name the operator set is used as it is, only trimmed at both ends.
    table.at(0)->port->name = QStringLiteral(" Stage left ");
    EXPECT_EQ(DescribeInputCell(table, {0, kCellFourKWhole}).label, QStringLiteral("Stage left"));
}

TEST(InputAreaRects, RefreshTable)
{
    struct Case {
        const char *what;
        PortId port;
        int width, height;
        bool crop;
        int area;
        std::vector<LayerAreaRefresh> expected;
    };
    const EdgeRect fhd{0, 0, 1920, 1080};
    // With crop on, the area rectangle is the crop start plus its active size: 100 + 800 = 900 and
    // 50 + 600 = 650. For an odd width of 2561 the left half ends at 1280 and the right half runs
    // from 1280 to 2561. A two-area input at 3840×2160 yields no refresh, and neither does area 5
    // of a four-area input. Area 2 of a four-area input keeps its quadrant 1920–3840 by 0–1080
    // even with crop on.
    const Case cases[] = {
        {"HDMI, crop off", kHdmiCell, 1920, 1080, false, 0, {{kHdmiCell, fhd, fhd, 0}}},
        {"HDMI, crop on", kHdmiCell, 1920, 1080, true, 0, {{kHdmiCell, fhd, {100, 50, 900, 650}, 0}}},
        {"two areas 2560", kTwoArea, 2560, 1440, false, 0,
         {{kTwoArea, {0, 0, 2560, 1440}, {0, 0, 1280, 1440}, 0}, {kTwoArea, {0, 0, 2560, 1440}, {1280, 0, 2560, 1440}, 1}}},
        {"two areas, odd width", kTwoArea, 2561, 1440, false, 0,
         {{kTwoArea, {0, 0, 2561, 1440}, {0, 0, 1280, 1440}, 0}, {kTwoArea, {0, 0, 2561, 1440}, {1280, 0, 2561, 1440}, 1}}},
        {"two areas 3840 x 2160", kTwoArea, 3840, 2160, false, 0, {}},
        {"two areas 3840 x 1080", kTwoArea, 3840, 1080, false, 0,
         {{kTwoArea, {0, 0, 3840, 1080}, {0, 0, 1920, 1080}, 0}, {kTwoArea, {0, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 1}}},
        {"two areas 1920 with crop", kTwoArea, 1920, 1080, true, 0,
         {{kTwoArea, fhd, {100, 50, 900, 650}, 0}, {kTwoArea, fhd, {100, 50, 900, 650}, 1}}},
        {"four areas, area 2 even with crop", kFourK, 3840, 2160, true, 2,
         {{kFourK, {0, 0, 3840, 2160}, {1920, 0, 3840, 1080}, 2}}},
        {"four areas, area 5", kFourK, 3840, 2160, false, 5, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InputTable table;
        FillInputs(table, {c.port});
        _SIGNAL_INFO s = Signal(c.port, c.width, c.height);
        if (c.crop) {
            s.CROPONOFF = 1;
            s.CROPHS = 100;
            s.CROPVS = 50;
            s.CROPHACTIVE = 800;
            s.CROPVACTIVE = 600;
        }
        table.at(0)->SetInputSignalInfo(s);
        // Every case writes this area record, whether or not its port has areas.
        table.at(0)->areas[1] = {0, 2, 0, 1920, 0, 1920, 1080, 3840, 2160};
        EXPECT_EQ(InputAreaRefreshes(table, c.port, c.area), c.expected);
    }
    // No such input, or no signal record: nothing.
    InputTable table;
    FillInputs(table, {kHdmiCell});
    // A port record without a signal record yields nothing, and so does an id missing from the
    // table.
    EXPECT_TRUE(InputAreaRefreshes(table, kHdmiCell, 0).empty());
    EXPECT_TRUE(InputAreaRefreshes(table, kDvi, 0).empty());
    // The input is found by the given id, the layers by the record's source word.
    _SIGNAL_INFO s = Signal(kHdmiCell, 1920, 1080);
    // The record's source word differs from the table's port id only in bit 15. The lookup by
    // kHdmiCell still finds the input, and the refresh carries 0x9800 as its source.
    s.INPUTPORT = 0x9800; // bit 15 set
    table.at(0)->SetInputSignalInfo(s);
    EXPECT_EQ(InputAreaRefreshes(table, kHdmiCell, 0).front().source, 0x9800);
}

} // namespace
