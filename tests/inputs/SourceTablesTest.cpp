// The sources panel's tables without a window: tiles from the input table,
// names, pages, the tile of a layer's source, preview regions, drags and
// what a drop hands over, and bad reports that must not reach past a table.
#include "device/tables/PortName.h"
#include "inputs/SourceDrag.h"
#include "inputs/SourceNames.h"
#include "inputs/SourcePreviewRegion.h"
#include "inputs/SourceTileLayout.h"
#include "inputs/SourceTileList.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace slate;

namespace {

constexpr PortId kHdmi = 0x1800, kFourAreaSource = 0x6001, kDviSource = 0x1002, kTwoAreaSource = 0x6803, kEthSource = 0x3004;

// Builds an input table that holds only port records, one per id and in the given order. Each
// record carries its index and the total count, with an empty name, so signal and area data stay
// unset unless a test fills them in.
InputTable Inputs(std::initializer_list<PortId> ports)
{
    InputTable table;
    // The table is sized before any record is set. The index inside each record places it, so an
    // index past this size (9 of 2, as below) finds no input.
    table.AllocInputTable(int(ports.size()));
    std::uint32_t i = 0;
    for (PortId id : ports) {
        table.SetInputPortInfo({id, i, std::uint32_t(ports.size()), {}});
        ++i;
    }
    return table;
}

// Fills in only the id and the active size. The suffix and preview tests below use the active size
// to decide whether a two-area input splits into halves.
_SIGNAL_INFO Signal(PortId id, int width, int height)
{
    _SIGNAL_INFO s;
    s.id = id;
    s.SIGNALHACTIVE = width;
    s.SIGNALVACTIVE = height;
    return s;
}

TEST(SourceTiles, OnePerInputFiveForFourAreasTwoForHalves)
{
    InputTable inputs = Inputs({kHdmi, kFourAreaSource, kDviSource, kTwoAreaSource, kEthSource});
    inputs.at(1)->PORTSRC = 1; // the four-area input shows its DP source
    // With PORTSRC 1 the four-area input's whole tile and all four area tiles show DP.png. A plain
    // input gets one whole tile and the two-area input gets a whole and a second-half tile, so
    // five inputs make ten tiles.
    const SourceTileBuild build = BuildSourceTiles(inputs);
    const std::vector<SourceTile> expected = {
        {kTileWhole, 0, "HDMI.png"},      {kTileFourAreaWhole, 1, "DP.png"}, {1, 1, "DP.png"},
        {2, 1, "DP.png"},                 {3, 1, "DP.png"},                  {4, 1, "DP.png"},
        {kTileWhole, 2, "DVI.png"},       {kTileWhole, 3, "DP.png"},         {kTileSecondHalf, 3, "DP.png"},
        {kTileWhole, 4, "camera.png"}};
    EXPECT_EQ(build.tiles, expected);
    EXPECT_EQ(build.inputsLeftOut, 0);

    // The source switches back to HDMI: only the four-area tiles change.
    inputs.at(1)->PORTSRC = 0;
    // This works on a copy, so each tile can still be checked against its own expected entry.
    // UpdateFourAreaPictures reports true because a picture changed, and only tiles whose input is
    // 1 take HDMI.png.
    std::vector<SourceTile> tiles = build.tiles;
    EXPECT_TRUE(UpdateFourAreaPictures(tiles, inputs));
    for (std::size_t t = 0; t < tiles.size(); ++t)
        EXPECT_EQ(tiles[t].picture, tiles[t].input == 1 ? QStringLiteral("HDMI.png") : expected[t].picture) << t;
}

TEST(SourceTiles, InputsWithoutAPortRecordOrPictureOfTheirOwn)
{
    InputTable inputs = Inputs({kDviSource, 0x3800, kHdmi});
    // With its port record gone, input 2 gets no tile at all, so three inputs yield the two tiles
    // asserted next.
    inputs.at(2)->port.reset();
    const std::vector<SourceTile> tiles = BuildSourceTiles(inputs).tiles;
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1].picture, QStringLiteral("DVI.png")) << "a type without a picture keeps the one before it";
    // With the third argument true, the lookup returns the alternate picture for the same id
    // rather than the plain one.
    EXPECT_EQ(SourceTilePicture(kHdmi, 0, true), QStringLiteral("HDMI_S.png"));
    EXPECT_EQ(SourceTilePicture(kEthSource, 0, true), QStringLiteral("camera_s.png"));
}

TEST(SourceTiles, PagesOfFourteenAndEight)
{
    // Pages are the tile count divided by tiles per page, rounded up: 14 fits one page of fourteen
    // and 15 needs two. 29 needs 3 pages of fourteen or 4 of eight, and 180 preview tiles need 23
    // pages of eight. Zero tiles give zero pages, not one.
    EXPECT_EQ(SourcePageCount(14, kPictureTilesPerPage), 1);
    EXPECT_EQ(SourcePageCount(15, kPictureTilesPerPage), 2);
    EXPECT_EQ(SourcePageCount(29, kPictureTilesPerPage), 3);
    EXPECT_EQ(SourcePageCount(29, kPreviewTilesPerPage), 4);
    EXPECT_EQ(SourcePageCount(180, kPreviewTilesPerPage), kSourcePageButtons);
    EXPECT_EQ(SourcePageCount(0, kPictureTilesPerPage), 0);
}

TEST(SourceTiles, TheTileOfALayersSource)
{
    const InputTable inputs = Inputs({kHdmi, kFourAreaSource, kTwoAreaSource, kDviSource});
    // The tile order here is 0 HDMI, then 1 to 5 for the four-area whole and areas 1 to 4, then 6
    // and 7 for the two-area whole and second half, then 8 for DVI. A four-area quarter q lands on
    // the whole tile plus q, so quarter 3 gives 1 + 3 = 4. Quarter 0 or none picks the whole tile.
    const std::vector<SourceTile> tiles = BuildSourceTiles(inputs).tiles;
    struct Case {
        PortId source;
        std::optional<int> quarter;
        std::optional<int> tile;
    };
    const Case cases[] = {
        {kHdmi, std::nullopt, 0},   {kHdmi, 3, 0},          // one tile whatever the quarter
        {kFourAreaSource, std::nullopt, 1}, {kFourAreaSource, 0, 1},    // the whole tile
        {kFourAreaSource, 3, 4},          {kFourAreaSource, 4, 5},      // area C, area D
        {kFourAreaSource, 5, std::nullopt},                       // no such area
        {kTwoAreaSource, std::nullopt, 6}, {kTwoAreaSource, 1, 7},      // second half
        {kDviSource, 0, 8},               {0x7FFF, 0, std::nullopt}, // "no source"
        {0x1000, 0, std::nullopt},                          // not an input of the table
    };
    // The source id is first looked up in the input table, so an id that no input carries yields
    // no tile, whatever the quarter.
    for (const Case &c : cases)
        EXPECT_EQ(SourceTileOf(tiles, inputs, c.source, c.quarter), c.tile)
            << std::hex << c.source << " quarter " << c.quarter.value_or(-1);
}

TEST(SourceTiles, MoreInputsThanTilesStopAtTheLastWholeInput)
{
    // 37 four-area inputs would need 185 tiles.
    InputTable inputs;
    // 37 four-area inputs at five tiles each would need 185 tiles. The build stops after input 35,
    // whose tiles end at index 35 × 5 + 4 = 179. It leaves input 36 out whole rather than giving
    // it only some of its tiles.
    inputs.AllocInputTable(37);
    for (std::uint32_t i = 0; i < 37; ++i)
        inputs.SetInputPortInfo({PortId(0x6000 | i), i, 37, {}});
    const SourceTileBuild build = BuildSourceTiles(inputs);
    EXPECT_EQ(build.tiles.size(), std::size_t(kMaxSourceTiles));
    EXPECT_EQ(build.inputsLeftOut, 1);
    EXPECT_EQ(build.tiles.back().input, 35);
    // The last input has no tile to mark.
    EXPECT_EQ(SourceTileOf(build.tiles, inputs, 0x6024, 2), std::nullopt);
    EXPECT_EQ(SourceTileOf(build.tiles, inputs, 0x6023, 4), 179);
}

TEST(SourceNames, ANameGivenSurvivesReportsWithoutOne)
{
    InputTable inputs = Inputs({kHdmi});
    SourceNameMap names;
    const _PORT_INFO unnamed{kHdmi, 0, 1, {}};
    // OnPortRecord returns true when the record's index finds an input whose port record exists.
    // For an unnamed report it writes the name GetInputPortName gives.
    ASSERT_TRUE(names.OnPortRecord(unnamed, inputs));
    const QString standard = GetInputPortName(kHdmi, inputs);
    EXPECT_EQ(inputs.at(0)->port->name, standard) << "an unnamed input gets its default name";

    inputs.at(0)->port->name = QStringLiteral("Stage left");
    names.Rename(kHdmi, QStringLiteral("Stage left"));
    // SetInputPortInfo replaces the stored record and with it the name, so the next OnPortRecord
    // must restore the name that Rename remembered.
    inputs.SetInputPortInfo(unnamed); // the next report carries no name
    names.OnPortRecord(unnamed, inputs);
    EXPECT_EQ(inputs.at(0)->port->name, QStringLiteral("Stage left"));

    const _PORT_INFO named{kHdmi, 0, 1, QStringLiteral("Camera 2")};
    inputs.SetInputPortInfo(named);
    // A named report overrides what the table shows, but the map keeps the renamed value, as Name
    // confirms next.
    names.OnPortRecord(named, inputs);
    EXPECT_EQ(inputs.at(0)->port->name, QStringLiteral("Camera 2")) << "the processor's name shows";
    EXPECT_EQ(names.Name(kHdmi), QStringLiteral("Stage left"));
}

TEST(SourceNames, AFourAreaDefaultNameFollowsTheSource)
{
    InputTable inputs = Inputs({kHdmi, 0x6001});
    _INPUT_INFO &fourArea = *inputs.at(1);
    fourArea.PORTSRC = 1;
    for (const char *name : {"2-HDMI4K", "  2-HDMI4K ", "2-DP 4K"}) {
        fourArea.port->name = QString::fromLatin1(name);
        // RenameDefaultFourK rewrites a default four-area name to follow the current source, which
        // is DP here because PORTSRC is 1. A name that is already the DP form stays as it is, and
        // blanks around a default name do not stop the rewrite.
        SourceNameMap::RenameDefaultFourK(*fourArea.port, inputs);
        // Trimmed as it is stored: a project saves it without a trailing blank.
        EXPECT_EQ(fourArea.port->name, QStringLiteral("2-DP 4K")) << name;
    }
    // One extra character makes the name count as not a default one, so it is left untouched.
    fourArea.port->name = QStringLiteral("2-HDMI4K!");
    SourceNameMap::RenameDefaultFourK(*fourArea.port, inputs);
    EXPECT_EQ(fourArea.port->name, QStringLiteral("2-HDMI4K!"));

    SourceNameMap names;
    inputs.at(0)->port.reset();
    // Both failures return false: the matched input has no port record, or the index lies outside
    // the table.
    EXPECT_FALSE(names.OnPortRecord({kHdmi, 0, 2, {}}, inputs)) << "an input without its record builds nothing";
    EXPECT_FALSE(names.OnPortRecord({kHdmi, 9, 2, {}}, inputs)) << "an index outside the table";
}

TEST(SourceNames, TypedNamesLoseControlCharacters)
{
    // Carriage return, line feed, tab and the 0x01 byte are dropped wherever they occur, while
    // ordinary spaces and non-Latin letters are kept.
    EXPECT_EQ(CleanInputName(QStringLiteral("Main\r\n\tstage\x01")), QStringLiteral("Mainstage"));
    EXPECT_EQ(CleanInputName(QStringLiteral("主舞台 1")), QStringLiteral("主舞台 1"));
}

TEST(SourceNames, SuffixesOfAreasAndHalves)
{
    struct Case {
        PortId id;
        int width, height, kind;
        const char *suffix;
    };
    // Four-area kinds 1 to 4 give the letters A to D, and any other kind gives no suffix. A
    // two-area input gets " -L" or " -R" only at 3840×1080 and 2560×1440, not at 3840×2160 or
    // 1920×1080. kHdmi gets none even at 3840×1080.
    const Case cases[] = {
        {kFourAreaSource, 3840, 2160, 1, "A"}, {kFourAreaSource, 3840, 2160, 4, "D"}, {kFourAreaSource, 3840, 2160, 9, ""},
        {kTwoAreaSource, 3840, 2160, 0, ""},   {kTwoAreaSource, 3840, 1080, 0, " -L"}, {kTwoAreaSource, 2560, 1440, 5, " -R"},
        {kTwoAreaSource, 1920, 1080, 5, ""},   {kHdmi, 3840, 1080, 0, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(SourceTileSuffix(c.kind, Signal(c.id, c.width, c.height)), QString::fromLatin1(c.suffix))
            << std::hex << c.id << std::dec << " " << c.width << "x" << c.height << " kind " << c.kind;
    // The "4K" ending of the name gives way to the area letter, B for kind 2. With no letter for
    // kind 9 the name comes back unchanged.
    EXPECT_EQ(SourceTileNumberLabel(QStringLiteral("2-HDMI4K"), 2, Signal(kFourAreaSource, 3840, 2160)),
              QStringLiteral("2-HDMIB"));
    EXPECT_EQ(SourceTileNumberLabel(QStringLiteral("2-HDMI4K"), 9, Signal(kFourAreaSource, 3840, 2160)),
              QStringLiteral("2-HDMI4K"));
}

TEST(SourcePreview, RegionsOfCropsAreasAndHalves)
{
    InputTable inputs = Inputs({kHdmi, kFourAreaSource, kTwoAreaSource});
    _SIGNAL_INFO crop = Signal(kHdmi, 1920, 1080);
    crop.CROPONOFF = 1;
    crop.CROPHS = 480, crop.CROPVS = 270, crop.CROPHACTIVE = 960, crop.CROPVACTIVE = 540;
    inputs.at(0)->signal = crop;
    // The preview is 352×240. A crop of 480,270 with a size of 960×540 on a 1920×1080 picture
    // scales to left 480/1920 × 352 = 88, top 270/1080 × 240 = 60, right 1440/1920 × 352 = 264 and
    // bottom 810/1080 × 240 = 180.
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, *inputs.at(0)), (EdgeRect{88, 60, 264, 180}));
    // The factor 1 / 1920 x 352 in double precision, each edge truncated:
    // 300 x it is just below 55, so the left edge is 54.
    crop.CROPHS = 300, crop.CROPVS = 0, crop.CROPHACTIVE = 1200, crop.CROPVACTIVE = 1080;
    inputs.at(0)->signal = crop;
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, *inputs.at(0)), (EdgeRect{54, 0, 274, 240}));
    // With CROPONOFF at 0 the crop fields are ignored and the whole preview is used.
    crop.CROPONOFF = 0;
    inputs.at(0)->signal = crop;
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, *inputs.at(0)), (EdgeRect{0, 0, 352, 240}));

    // A crop window reaching past the picture stays inside it.
    crop.CROPONOFF = 1;
    crop.CROPHS = 1800, crop.CROPVS = -50, crop.CROPHACTIVE = 60000, crop.CROPVACTIVE = 60000;
    inputs.at(0)->signal = crop;
    // The left edge scales to 1800/1920 × 352 = 330. The negative top clamps to 0, and the
    // oversized window clamps to the preview's right and bottom edges.
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, *inputs.at(0)), (EdgeRect{330, 0, 352, 240}));

    _INPUT_INFO &fourArea = *inputs.at(1);
    fourArea.areas[2] = {0, 3, 0, 0, 1080, 1920, 1080, 3840, 2160};
    // Area kind k is read from areas[k − 1], so kind 3 uses areas[2]. With these values it maps to
    // the lower-left quarter of the preview.
    EXPECT_EQ(SourcePreviewRegion(3, fourArea), (EdgeRect{0, 120, 176, 240}));
    fourArea.areas[1] = {0, 2, 0, 1920, 0, 1920, 1080, 0, 0}; // no reference size
    // With the reference size at zero, area 2 falls back to its fixed upper-right quarter whether
    // or not the third argument is set.
    EXPECT_EQ(SourcePreviewRegion(2, fourArea), (EdgeRect{176, 0, 352, 120}));
    EXPECT_EQ(SourcePreviewRegion(2, fourArea, true), (EdgeRect{176, 0, 352, 120}));
    fourArea.areas[3] = {0, 4, 0, 100, 100, 100, 100, 0, 0};
    EXPECT_EQ(SourcePreviewRegion(4, fourArea, true), (EdgeRect{176, 120, 352, 240})) << "the fixed quarter";

    _INPUT_INFO &halves = *inputs.at(2);
    halves.signal = Signal(kTwoAreaSource, 2560, 1440);
    // At 2560×1440 the two-area input splits, so the whole tile previews the left half and the
    // second-half tile the right. At 3840×2160 it does not split and both tiles show the full
    // picture, as with the suffixes above.
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, halves), (EdgeRect{0, 0, 176, 240}));
    EXPECT_EQ(SourcePreviewRegion(kTileSecondHalf, halves), (EdgeRect{176, 0, 352, 240}));
    halves.signal = Signal(kTwoAreaSource, 3840, 2160);
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, halves), (EdgeRect{0, 0, 352, 240}));
    EXPECT_EQ(SourcePreviewRegion(kTileSecondHalf, halves), (EdgeRect{0, 0, 352, 240}));

    // An input without a signal record shows the whole picture.
    EXPECT_EQ(SourcePreviewRegion(kTileWhole, *Inputs({kDviSource}).at(0)), (EdgeRect{0, 0, 352, 240}));
}

TEST(SourceDrag, APressMovesMoreThanFivePixelsToDrag)
{
    const QPoint press(100, 50);
    // The test is per axis rather than by distance. (105, 55) is about 7 pixels away yet is still
    // a press, while 6 pixels along either axis alone starts a drag.
    for (QPoint still : {QPoint(105, 55), QPoint(95, 45), QPoint(100, 50)})
        EXPECT_FALSE(IsSourceDragMove(press, still)) << still.x() << "," << still.y();
    for (QPoint drag : {QPoint(106, 50), QPoint(100, 44), QPoint(94, 56)})
        EXPECT_TRUE(IsSourceDragMove(press, drag)) << drag.x() << "," << drag.y();
}

TEST(SourceDrag, WhatATileHandsOver)
{
    struct Case {
        int kind;
        PortId input;
        SourceDropPayload payload;
    };
    // In every case the second field is the tile's input id. The third is 0 for whole tiles, the
    // area number for an area and 1 for the second half. The first is compared with fixed values.
    const Case cases[] = {
        {kTileWhole, 0x1881, {0x1881, 0x1881, 0}},
        {kTileFourAreaWhole, 0x6002, {0x6002, 0x6002, 0}},
        {1, 0x6002, {0x6082, 0x6002, 1}},
        {3, 0x6782, {0x6182, 0x6782, 3}},
        {kTileSecondHalf, 0x6803, {0x6C03, 0x6803, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SourceDropPayloadOf(c.kind, c.input), c.payload) << "kind " << c.kind;
}

// A change from laying every tile right of the one before it across pages:
// on a panel wider than a page's row, page 2 would start where page 1's row
// ends; here each page starts at the left, as page 1 does.
TEST(SourceLayout, PictureTilesStartEachPageAtTheLeft)
{
    const EdgeRect client{0, 0, 1366, 110};
    const auto tiles = LayoutSourceTiles(16, false, client);
    // The first tile starts 10 in and is 84 wide, and each later one is 74 wide with a step of 94.
    // Tile i from 1 on therefore ends at 94 × (i + 1), so tile 13 ends at 1316. Labels sit below
    // the icon, names begin 9 left of it, and the hit box covers icon and label.
    EXPECT_EQ(tiles[0].icon, (EdgeRect{10, 36, 94, 60}));
    EXPECT_EQ(tiles[1].icon, (EdgeRect{114, 36, 188, 60}));
    EXPECT_EQ(tiles[2].icon.left, 208);
    EXPECT_EQ(tiles[13].icon.right, 1316);
    EXPECT_EQ(tiles[1].label, (EdgeRect{114, 60, 188, 75}));
    EXPECT_EQ(tiles[1].name, (EdgeRect{105, 75, 188, 95}));
    EXPECT_EQ(tiles[1].hit, (EdgeRect{114, 36, 188, 75}));
    EXPECT_EQ(tiles[14].icon, tiles[0].icon) << "page 2 starts where page 1 did";
    EXPECT_EQ(tiles[15].icon, tiles[1].icon);
    const auto wide = LayoutSourceTiles(16, false, EdgeRect{0, 0, 1920, 110});
    EXPECT_EQ(wide[14].icon, wide[0].icon) << "a wide panel too";

    // Narrower than a row: a page holds the tiles that fit, the next page
    // starts at the left again; no tile is laid over another.
    const struct {
        int width, perRow;
    } narrowCases[] = {{600, 6}, {1222, 13}, {1221, 12}, {1316, 14}, {50, 1}};
    for (const auto &c : narrowCases) {
        const EdgeRect narrowClient{0, 0, c.width, 110};
        EXPECT_EQ(TilesPerPage(false, narrowClient), c.perRow) << c.width;
        const auto narrow = LayoutSourceTiles(14, false, narrowClient);
        // The tile at index perRow is the first one on the next page, so it must repeat tile 0's
        // place. At 1316 the modulo wraps the index back to 0.
        EXPECT_EQ(narrow[std::size_t(c.perRow % 14)].icon, narrow[0].icon) << c.width;
        for (int i = 1; i < c.perRow; ++i) {
            EXPECT_LE(narrow[std::size_t(i)].icon.right, c.width) << c.width << " tile " << i;
            EXPECT_GE(narrow[std::size_t(i)].name.left, narrow[std::size_t(i - 1)].name.right) << c.width << " tile " << i;
        }
    }
    // The number of preview tiles per page does not depend on the panel's width.
    EXPECT_EQ(TilesPerPage(true, EdgeRect{0, 0, 600, 110}), kPreviewTilesPerPage);
}

TEST(SourceLayout, PreviewTilesSpreadOverTheWidthAndNeverWrap)
{
    const auto wide = LayoutSourceTiles(9, true, EdgeRect{0, 0, 1420, 110});
    // Eight tiles take 1280 pixels, and the seven gaps share what is left: (1420 − 1280) / 7 = 20.
    // So tile 1's label starts at 168 + 20 = 188.
    const int gap = (1420 - 1280) / 7;
    EXPECT_EQ(wide[0].label, (EdgeRect{10, 55, 80, 70}));
    EXPECT_EQ(wide[0].icon, (EdgeRect{80, 28, 168, 108}));
    EXPECT_EQ(wide[1].label.left, 168 + gap);
    EXPECT_EQ(wide[8].label, (EdgeRect{10, 55, 90, 70})) << "page 2's first label is 10 wider";
    EXPECT_EQ(wide[8].icon.left, 90);
    // The toggle is a 16-pixel square at the label's left edge, ending 4 pixels above the label's
    // top.
    EXPECT_EQ(PreviewToggleBox(wide[0].label), (EdgeRect{10, 35, 26, 51}));

    // Narrower than eight tiles with their names clear of the picture before
    // (1343): the pictures narrow, each row (page 2's the longest) inside.
    for (const int width : {1342, 1280, 1000, 800}) {
        const auto narrow = LayoutSourceTiles(16, true, EdgeRect{0, 0, width, 110});
        for (std::size_t i = 0; i < narrow.size(); ++i) {
            EXPECT_LE(narrow[i].icon.right, width) << width << " tile " << i;
            EXPECT_LT(narrow[i].icon.width(), 88) << width << " tile " << i;
            if (i % kPreviewTilesPerPage != 0) {
                EXPECT_EQ(narrow[i].name.left, narrow[i - 1].icon.right) << width << " tile " << i;
            }
        }
    }
    // 1343 is the widest width these tests check where a name starts exactly at the previous
    // icon's right edge. At 1342 and below the icons also shrink below 88.
    EXPECT_EQ(LayoutSourceTiles(2, true, EdgeRect{0, 0, 1343, 110})[1].name.left,
              LayoutSourceTiles(2, true, EdgeRect{0, 0, 1343, 110})[0].icon.right)
        << "the widest panel whose names touch the picture before";
}

TEST(SourceLayout, PageButtonsAndMatrixButtons)
{
    const EdgeRect client{0, 0, 1366, 110};
    const SourcePageButtonsLayout one = LayoutSourcePageButtons(1, client, 26, 26);
    ASSERT_EQ(one.pages.size(), 1u);
    // A page button is 26 wide, its label sits 50 wide to its left, and the 100-wide matrix-input
    // button starts 10 to the right of the last page button.
    EXPECT_EQ(one.pages[0], (EdgeRect{1196, 0, 1222, 26}));
    EXPECT_EQ(one.matrixInput, (EdgeRect{1232, 0, 1332, 26}));
    EXPECT_EQ(one.pageLabel, (EdgeRect{1146, 0, 1196, 26}));
    const SourcePageButtonsLayout all = LayoutSourcePageButtons(40, client, 26, 26);
    EXPECT_EQ(all.pages.size(), std::size_t(kSourcePageButtons));
    // No matter how many pages there are, only kSourcePageButtons buttons are laid out, spaced 10
    // apart.
    EXPECT_EQ(all.pages[21].right + 10, all.pages[22].left);

    // Two rows in use fill the band below the caption strip; five scroll,
    // the buttons narrower by the scroll bar.
    const int h = (110 - 42) / 2;
    const MatrixInputPageLayout two = LayoutMatrixInputButtons(client, 60, 12);
    EXPECT_EQ(two.band, (EdgeRect{0, 32, 1366, 110}));
    EXPECT_FALSE(two.scrolls);
    EXPECT_EQ(two.contentHeight, 2 * (h + 5));
    // The full set of kMatrixInputButtons rectangles is returned even when only 60 are in use.
    ASSERT_EQ(two.buttons.size(), std::size_t(kMatrixInputButtons));
    // Thirty buttons to a row, each (1366 − 150) / 30 = 40 wide with 5-pixel gaps.
    const int w = (1366 - 150) / 30;
    EXPECT_EQ(two.buttons[0], EdgeRect::fromSize(5, 0, w, h));
    EXPECT_EQ(two.buttons[1].left, 5 + w + 5);
    EXPECT_EQ(two.buttons[30], EdgeRect::fromSize(5, h + 5, w, h));
    const MatrixInputPageLayout five = LayoutMatrixInputButtons(client, 144, 12);
    EXPECT_TRUE(five.scrolls);
    EXPECT_EQ(five.contentHeight, 5 * (h + 5));
    EXPECT_EQ(five.buttons[143].top, 4 * (h + 5)) << "four rows of 30 and one of 24";
    // Once it scrolls, width is taken from 1366 − 12 first, which still gives 40 here. The last
    // button ends at 5 + 1200 + 145 = 1350, inside 1354.
    EXPECT_EQ(five.buttons[29].right, 5 + 30 * ((1366 - 150 - 12) / 30) + 29 * 5);
    EXPECT_LE(five.buttons[29].right, 1366 - 12) << "clear of the scroll bar";
    // A taller panel shows more rows of the same height, all five at 230.
    const MatrixInputPageLayout tall = LayoutMatrixInputButtons(EdgeRect{0, 0, 1366, 230}, 144, 12);
    EXPECT_FALSE(tall.scrolls);
    EXPECT_EQ(tall.buttons[143].height(), h);
}

} // namespace
