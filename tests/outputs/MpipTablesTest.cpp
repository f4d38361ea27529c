// The multi-preview editor without a window: record <-> editor conversions,
// zones, drags with snapping, overlap, the properties clamp table, the frames
// it sends and the panel's decisions.
#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/MpipCommands.h"
#include "outputs/MpipGeometry.h"
#include "outputs/MpipLayoutEditor.h"
#include "outputs/MpipWindowFields.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Builds a shown window record (ONOFF 1) at output position hs, vs with size hac x vac; every
// other field keeps its default.
_MPIP_WINDOW Window(int hs, int vs, int hac, int vac, int id = 0)
{
    _MPIP_WINDOW w;
    w.ONOFF = 1;
    w.HS = hs;
    w.VS = vs;
    w.HAC = hac;
    w.VAC = vac;
    w.ID = std::uint8_t(id);
    return w;
}

// Each case goes record to editor rect, then through MpipReleaseWindow, which writes the rect back
// into the record and returns the rect kept. The numbers fit a canvas from (10,36) to (610,486)
// standing for 1920 x 1080: HS 960 gives 10 + 960 * 600 / 1920 = 310, and VS 540 gives 36 + 540 *
// 450 / 1080 = 261.
TEST(MpipGeometry, RecordToEditorAndBack)
{
    struct Case {
        int hs, vs, hac, vac;
        EdgeRect rect;
        int backHs, backVs, backHac, backVac;
    };
    // In the second case HS 100 maps to 10 + 31.25, kept as 41; back it is (41 - 10) * 1920 / 600
    // = 99.2, kept as 99, which is the lost pixel.
    const Case cases[] = {
        {960, 540, 960, 540, {310, 261, 610, 486}, 960, 540, 960, 540},
        // One pixel is lost on the way to the editor and back.
        {100, 0, 640, 360, {41, 36, 241, 186}, 99, 0, 640, 360},
        {0, 0, 1920, 1080, {10, 36, 610, 486}, 0, 0, 1920, 1080},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hs);
        _MPIP_WINDOW w = Window(c.hs, c.vs, c.hac, c.vac);
        EXPECT_EQ(MpipEditorRect(w), c.rect);
        const EdgeRect kept = MpipReleaseWindow(MpipEditorRect(w), w);
        EXPECT_EQ(kept, c.rect);
        EXPECT_EQ(std::tuple(w.HS, w.VS, w.HAC, w.VAC), std::tuple(c.backHs, c.backVs, c.backHac, c.backVac));
    }
    // A window with ONOFF 0 maps to a null rect, however its position and size are set.
    _MPIP_WINDOW hidden = Window(960, 540, 960, 540);
    hidden.ONOFF = 0;
    EXPECT_TRUE(MpipEditorRect(hidden).isNull());
}

// The smallest window is 20 x 20 editor pixels, which release turns into 20 * 1920 / 600 = 64 by
// 20 * 1080 / 450 = 48 output pixels.
TEST(MpipGeometry, ReleaseKeepsTheSmallestSizeAndTheCanvas)
{
    _MPIP_WINDOW w = Window(0, 0, 0, 0);
    // Resized to 5 x 3: 20 x 20 editor pixels, 64 x 48 output pixels.
    EdgeRect r = MpipReleaseWindow({100, 100, 105, 103}, w);
    EXPECT_EQ(r, (EdgeRect{100, 100, 120, 120}));
    EXPECT_EQ(std::pair(w.HAC, w.VAC), std::pair(64, 48));
    // An edge dragged past the other one: the smallest size from the left edge.
    r = MpipReleaseWindow({300, 200, 250, 260}, w);
    // Here the right edge 250 lies left of the left edge 300, so the width falls back to the
    // smallest 20 from 300, giving 320; the valid height of 60 is kept.
    EXPECT_EQ(r, (EdgeRect{300, 200, 320, 260}));
    // Resized past the canvas's right and bottom: pulled back with its size.
    r = MpipReleaseWindow({500, 400, 640, 500}, w);
    // The 140 x 100 rect would end at 640, 500; it is shifted so its right edge sits on 610 and
    // its bottom on 486, giving left 470 and top 386, and the record then reaches exactly 1920 and
    // 1080.
    EXPECT_EQ(r, (EdgeRect{470, 386, 610, 486}));
    EXPECT_EQ(w.HS + w.HAC, 1920);
    EXPECT_EQ(w.VS + w.VAC, 1080);
}

TEST(MpipGeometry, ZonesAndMoves)
{
    const EdgeRect w{100, 100, 200, 160};
    // On (100,100)-(200,160), points on an edge line hit that edge's band, the rect's corners hit
    // the corner zones, and (99,130), just outside, hits none. (105,105) lies in both the left and
    // top bands but outside the corner zone, and the left band wins.
    const std::pair<QPoint, int> zones[] = {
        {{100, 130}, kMpipZoneLeft},     {{150, 100}, kMpipZoneTop},       {{200, 130}, kMpipZoneRight},
        {{150, 160}, kMpipZoneBottom},   {{150, 130}, kMpipZoneInterior},  {{102, 102}, kMpipZoneTopLeft},
        {{101, 158}, kMpipZoneBottomLeft}, {{198, 101}, kMpipZoneTopRight}, {{200, 160}, kMpipZoneBottomRight},
        {{99, 130}, kMpipZoneNone},      {{105, 105}, kMpipZoneLeft}, // corners of bands go to the first zone
    };
    for (const auto &[p, zone] : zones)
        EXPECT_EQ(MpipHitZone(p, w), zone) << p.x() << "," << p.y();
    // A move against the canvas edge stops there with the size kept.
    EXPECT_EQ(MpipDragMove(w, {-200, 0}), (EdgeRect{10, 100, 110, 160}));
    EXPECT_EQ(MpipDragMove(w, {0, 400}), (EdgeRect{100, 426, 200, 486}));
    // A resize moves only the edges of the zone grabbed: bottom-right takes the point as its right
    // and bottom, top-left as its left and top.
    EXPECT_EQ(MpipDragResize(w, kMpipZoneBottomRight, {250, 300}), (EdgeRect{100, 100, 250, 300}));
    EXPECT_EQ(MpipDragResize(w, kMpipZoneTopLeft, {90, 80}), (EdgeRect{90, 80, 200, 160}));
}

TEST(MpipGeometry, SnapRules)
{
    const EdgeRect other{300, 200, 400, 300};
    struct Case {
        const char *rule;
        EdgeRect dragged;
        bool snaps;
        EdgeRect result;
    };
    // MpipSnapRect moves the dragged rect in place and returns whether it moved. In the E1 cases
    // the dragged right edge lands on the other's left edge 300 from 1 or 2 pixels away, not from
    // 3, and only while the two overlap vertically, as the last case shows. In A1 the dragged
    // bottom-right corner lands on the other's top-left corner.
    const Case cases[] = {
        // E1 at 1 and 2 pixels on either side, not at 3; the edges overlap vertically.
        {"E1 -1", {199, 220, 299, 280}, true, {200, 220, 300, 280}},
        {"E1 +2", {202, 220, 302, 280}, true, {200, 220, 300, 280}},
        {"E1 -2", {198, 220, 298, 280}, true, {200, 220, 300, 280}},
        {"E1 3", {197, 220, 297, 280}, false, {197, 220, 297, 280}},
        // A1: the corner lands on the corner though no edges overlap.
        {"A1", {201, 99, 301, 199}, true, {200, 100, 300, 200}},
        {"A3", {302, 201, 352, 251}, true, {300, 200, 350, 250}},
        {"D4", {398, 302, 448, 352}, true, {400, 300, 450, 350}},
        {"E8", {320, 202, 380, 252}, true, {320, 200, 380, 250}},
        // Near in x only, with no vertical overlap: nothing.
        {"apart", {199, 500, 299, 560}, false, {199, 500, 299, 560}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EdgeRect d = c.dragged;
        EXPECT_EQ(MpipSnapRect(d, other), c.snaps);
        EXPECT_EQ(d, c.result);
        EXPECT_EQ(d.width(), c.dragged.width());
        EXPECT_EQ(d.height(), c.dragged.height());
    }
    // A hidden window is never snapped to.
    MpipRects rects{};
    rects[0] = {199, 220, 299, 280};
    rects[1] = other;
    MpipShown shown{};
    shown[0] = true;
    EXPECT_EQ(MpipSnapToShown(rects[0], 0, rects, shown), rects[0]);
    shown[1] = true;
    EXPECT_EQ(MpipSnapToShown(rects[0], 0, rects, shown), (EdgeRect{200, 220, 300, 280}));
}

TEST(MpipGeometry, OverlapCountsSharedAreaOfShownWindowsOnly)
{
    // Overlap needs shared area, with right and bottom edges exclusive: windows touching at x 110,
    // or only at the corner (110,136), do not overlap, while a left edge at 109 gives a
    // one-pixel-wide overlap. Hidden windows are left out.
    MpipRects rects{};
    MpipShown shown{};
    rects[0] = {10, 36, 110, 136};
    rects[4] = {110, 36, 210, 136}; // shares an edge
    shown[0] = shown[4] = true;
    EXPECT_FALSE(MpipHasOverlap(rects, shown));
    rects[4] = {109, 36, 210, 136}; // one pixel
    EXPECT_TRUE(MpipHasOverlap(rects, shown));
    shown[4] = false;
    EXPECT_FALSE(MpipHasOverlap(rects, shown));
    rects[5] = {110, 136, 200, 200}; // a corner only
    shown[5] = true;
    EXPECT_FALSE(MpipHasOverlap(rects, shown));
}

TEST(MpipWindowFields, ClampTable)
{
    struct Case {
        const char *what;
        MpipField field;
        int value;
        int partner;
        int stored;
    };
    // Each field is clamped against its partner, position for size and size for position, within
    // the output's 1920 x 1080 or the crop source CROP_HORG x CROP_VORG, and the partner is stored
    // as passed. A size of 0 or too large takes all the room left: 1920 - 400 = 1520. A position
    // of 1000 for width 1000 is cut to 1920 - 1000 = 920, a crop width of 1900 at 100 to 1920 -
    // 100 = 1820.
    const Case cases[] = {
        {"width 0 at 400", MpipField::Hac, 0, 400, 1520},
        {"width 2000 at 400", MpipField::Hac, 2000, 400, 1520},
        {"h pos 1000 for 1000 wide", MpipField::Hs, 1000, 1000, 920},
        {"v pos below 0", MpipField::Vs, -5, 100, 0},
        {"height 0 at 80", MpipField::Vac, 0, 80, 1000},
        {"crop width 1900 at 100", MpipField::CropHac, 1900, 100, 1820},
        {"crop h pos 100 for 1900", MpipField::CropHs, 100, 1900, 20},
        {"crop height 0 at 80", MpipField::CropVac, 0, 80, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        _MPIP_WINDOW w;
        w.CROP_HORG = 1920;
        w.CROP_VORG = 1080;
        EXPECT_EQ(MpipCommitField(w, c.field, c.value, c.partner), c.stored);
        EXPECT_EQ(MpipFieldValue(w, c.field), c.stored);
        EXPECT_EQ(MpipFieldValue(w, MpipPartnerOf(c.field)), c.partner);
    }
    // Shown with a width of 0: 1920 stored and shown.
    _MPIP_WINDOW w;
    // MpipPrepareForDisplay turns the default window's sizes of 0 into the full 1920 x 1080 and
    // cuts a crop of 100 + 1900 down to 1920 - 100 = 1820.
    MpipPrepareForDisplay(w);
    EXPECT_EQ(std::pair(w.HAC, w.VAC), std::pair(1920, 1080));
    w.CROP_HORG = 1920;
    w.CROP_HS = 100;
    w.CROP_HAC = 1900;
    MpipPrepareForDisplay(w);
    EXPECT_EQ(w.CROP_HAC, 1820);
}

// The frames byte for byte.
TEST(MpipCommands, Frames)
{
    // Distinct input ports 0x1800 + k show which entry each byte pair of the frame holds.
    _MPIP_INFO info;
    info.MPREVIEWTYPE = 64;
    info.MPREVIEWOPPORT = 0x1081;
    for (int k = 0; k < 9; ++k)
        info.MPREVIEWIPPORT[std::size_t(k)] = 0x1800 + k;
    info.windows[3] = Window(0x0123, 0x0045, 0x0780, 0x0438, 3);
    info.windows[3].CROP_ONOFF = 1;
    info.windows[3].CROP_HORG = 1920;

    // Layout frame: input port k sits little-endian at bytes 2k and 2k + 1 (entry 3, 0x1803, at 6
    // and 7), the output port at 18 and 19, the layout type at 20, and 0x55 in bytes 21 to 31.
    const auto layout = MpipLayoutParams(info);
    EXPECT_EQ(layout[6], 0x03);
    EXPECT_EQ(layout[7], 0x18);
    EXPECT_EQ(layout[18], 0x81);
    EXPECT_EQ(layout[19], 0x10);
    EXPECT_EQ(layout[20], 64);
    for (std::size_t b = 21; b < 32; ++b)
        EXPECT_EQ(layout[b], 0x55) << b;

    // The window query carries only the output port; the other bytes are 0x55.
    const auto get = MpipGetWindowParams(info);
    EXPECT_EQ(get[0], 0x81);
    EXPECT_EQ(get[1], 0x10);
    for (std::size_t b = 2; b < 32; ++b)
        EXPECT_EQ(get[b], 0x55) << b;

    // Window frame: output port, window index, ONOFF, then HS, VS, HAC and VAC little-endian
    // (0x0123 as 0x23, 0x01), CROP_ONOFF at 12, zeros at 13 to 20, CROP_HORG 1920 at 21 and 22,
    // zeros at 23 and 24, 0x55 at 25 to 30, and 0x00 in the last byte.
    const auto win = MpipWindowParams(info, 3);
    const std::uint8_t expected[] = {0x81, 0x10, 3, 1, 0x23, 0x01, 0x45, 0x00, 0x80, 0x07, 0x38, 0x04, 1,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x07, 0, 0, 0x55, 0x55, 0x55, 0x55,
                                     0x55, 0x55, 0x00};
    for (std::size_t b = 0; b < 32; ++b)
        EXPECT_EQ(win[b], expected[b]) << b;

    // The closing frame keeps the output port and the 0x55 bytes but ends in 0xAA, where each
    // window frame ends in 0x00.
    const auto closing = MpipClosingParams(info);
    EXPECT_EQ(closing[0], 0x81);
    EXPECT_EQ(closing[1], 0x10);
    for (std::size_t b = 2; b < 31; ++b)
        EXPECT_EQ(closing[b], 0x55) << b;
    EXPECT_EQ(closing[31], 0xAA);
}

// Two multi-preview outputs among an ordinary one, an input with a signal.
struct EditorFixture : ::testing::Test {
    // One captured send: the command id and its parameter bytes.
    struct Sent {
        std::uint16_t id;
        CommandFrame::Params params;
    };
    OutputTable outputs;
    InputTable inputs;
    std::vector<Sent> sent;
    QStringList told;
    // One entry for each call of the properties hook: the window and whether the dialog is to be
    // shown.
    std::vector<std::pair<_MPIP_WINDOW *, bool>> shown;
    std::vector<std::pair<PortId, PortId>> labels;
    int previewViews = 0;
    // Members are built in declaration order, so the tables and recorders the hooks write to exist
    // before the editor is built with them.
    MpipLayoutEditor editor{outputs, inputs, Hooks()};

    MpipLayoutEditor::Hooks Hooks()
    {
        MpipLayoutEditor::Hooks h;
        h.send = [this](std::uint16_t id, const CommandFrame::Params &p) { sent.push_back({id, p}); };
        h.tell = [this](const QString &text) { told << text; };
        h.setMpipPort = [this](PortId output, PortId source) { labels.emplace_back(output, source); };
        h.properties = [this](_MPIP_WINDOW *w, bool show) { shown.emplace_back(w, show); };
        h.enterPreviewView = [this] { ++previewViews; };
        h.overlapText = [] { return QStringLiteral("Previews Have Overlapping!"); };
        h.limitText = [] { return QStringLiteral("limit"); };
        return h;
    }

    // Output 0 is ordinary; outputs 0x1001 and 0x1002 get user-layout records whose nine windows
    // carry their index as ID and their output as PORT, and editor ports 0 and 1 map to those two
    // outputs. The one input is 0x1803.
    void SetUp() override
    {
        outputs.AllocOutputTable(3);
        outputs.SetOutputPortInfo({0x0000, 0, 3, {}});
        outputs.SetOutputPortInfo({0x1001, 1, 3, {}});
        outputs.SetOutputPortInfo({0x1002, 2, 3, {}});
        for (PortId port : {PortId(0x1001), PortId(0x1002)}) {
            _MPIP_INFO info;
            info.MPREVIEWOPPORT = port;
            info.MPREVIEWTYPE = kMpipUserLayout;
            for (int k = 0; k < 9; ++k) {
                info.windows[std::size_t(k)].ID = std::uint8_t(k);
                info.windows[std::size_t(k)].PORT = port;
            }
            outputs.SetOutputMpipInfo(info);
        }
        inputs.AllocInputTable(1);
        inputs.SetInputPortInfo({0x1803, 0, 1, QStringLiteral("Camera")});
        editor.SetPortCount(2);
    }

    _MPIP_INFO &Record(int port) { return *outputs.GetMpipInfo(port); }
    // The window goes into the record first, with ID and PORT matching, so that UpdateWindowRect
    // accepts it as a window of the selected port.
    void ShowWindow(int port, int k, _MPIP_WINDOW w)
    {
        w.ID = std::uint8_t(k);
        w.PORT = Record(port).MPREVIEWOPPORT;
        Record(port).windows[std::size_t(k)] = w;
        editor.UpdateWindowRect(w);
    }
};

TEST_F(EditorFixture, PortCountIsBoundedAndEveryPortSelectable)
{
    // A count above kMpipMaxPorts is cut to it; selecting an index past the last is ignored and
    // keeps the previous choice.
    editor.SetPortCount(500);
    EXPECT_EQ(editor.PortCount(), kMpipMaxPorts);
    editor.SelectPort(kMpipMaxPorts - 1);
    EXPECT_EQ(editor.SelectedPort(), kMpipMaxPorts - 1);
    editor.SelectPort(kMpipMaxPorts);
    EXPECT_EQ(editor.SelectedPort(), kMpipMaxPorts - 1);
    editor.Reset();
    EXPECT_EQ(editor.PortCount(), 0);
}

TEST_F(EditorFixture, PickingALayoutSendsItThenAsksForTheWindows)
{
    editor.SelectPort(1);
    sent.clear();
    // Picking a layout sends the layout frame, with the type at byte 20 and the low byte of port
    // 1's output 0x1002 at byte 18, then a window query. Set is offered only for the user layout.
    editor.PickLayout(7);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, CMD_SET_MPIP_LAYOUT);
    EXPECT_EQ(sent[0].params[20], 7);
    EXPECT_EQ(sent[0].params[18], 0x02);
    EXPECT_EQ(sent[1].id, CMD_GET_MPIP_WINDOW);
    EXPECT_FALSE(editor.OffersSet());
    editor.PickLayout(kMpipUserLayout);
    EXPECT_TRUE(editor.OffersSet());
    EXPECT_EQ(editor.SelectedLayout(), kMpipUserLayout);
}

TEST_F(EditorFixture, ReportsOfAnotherOutputChangeNothing)
{
    // Port 0 is selected and maps to 0x1001, so a report for 0x1002 leaves window 2's rect null,
    // and the same report for 0x1001 fills it.
    _MPIP_WINDOW w = Window(960, 540, 960, 540, 2);
    w.PORT = 0x1002; // port 1's output while port 0 is selected
    w.MODE = 9;
    editor.OnPreviewWindowReply(w);
    EXPECT_TRUE(editor.WindowRects()[2].isNull());
    w.PORT = 0x1001;
    editor.OnPreviewWindowReply(w);
    EXPECT_EQ(editor.WindowRects()[2], (EdgeRect{310, 261, 610, 486}));
    // The layout code follows only the window whose ID is the port's index.
    EXPECT_EQ(editor.SelectedLayout(), -1);
    // Only a report for the window whose ID equals the selected port's index, here 0, sets the
    // layout code from MODE.
    w.ID = 0;
    editor.OnPreviewWindowReply(w);
    EXPECT_EQ(editor.SelectedLayout(), 9);
}

TEST_F(EditorFixture, DragMovesSnapsAndStoresOnRelease)
{
    // Pressing inside window 0 enters the preview view and starts a move (drag mode 1). Moving by
    // 98 puts the right edge at 308, 2 pixels from window 1's left edge 310, so it snaps to
    // (110,36)-(310,186). Release stores HS as (110 - 10) * 1920 / 600 = 320 and calls the
    // properties hook with false.
    ShowWindow(0, 0, Window(0, 0, 640, 360));       // (10,36)-(210,186)
    ShowWindow(0, 1, Window(960, 0, 640, 360));     // (310,36)-(510,186)
    // Press inside window 0 and move it right until its right edge is 2 px from window 1.
    ASSERT_TRUE(editor.PressWindows({100, 100}));
    EXPECT_EQ(previewViews, 1);
    EXPECT_EQ(editor.DragMode(), 1);
    editor.MoveTo({198, 100});
    EXPECT_EQ(editor.WindowRects()[0], (EdgeRect{110, 36, 310, 186}));
    editor.Release();
    EXPECT_EQ(Record(0).windows[0].HS, 320);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::pair(&Record(0).windows[0], false));
    // Resizing at the bottom-right corner below the smallest size.
    ASSERT_TRUE(editor.PressWindows({309, 185}));
    EXPECT_EQ(editor.DragMode(), 2);
    editor.MoveTo({115, 40});
    editor.Release();
    EXPECT_EQ(std::pair(Record(0).windows[0].HAC, Record(0).windows[0].VAC), std::pair(64, 48));
}

TEST_F(EditorFixture, SetSendsTenFramesUnlessWindowsOverlap)
{
    // Windows that touch at HS 960 do not overlap, so Set sends one frame per window, nine
    // including the hidden ones with ONOFF 0, then the closing frame ending in 0xAA.
    ShowWindow(0, 0, Window(0, 0, 960, 540));
    ShowWindow(0, 1, Window(960, 0, 960, 540)); // touching
    sent.clear();
    EXPECT_EQ(editor.Set(), MpipLayoutEditor::SetResult::Sent);
    ASSERT_EQ(sent.size(), 10u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(sent[std::size_t(k)].id, CMD_SET_MPIP_WINDOW);
        EXPECT_EQ(sent[std::size_t(k)].params[2], k);
        EXPECT_EQ(sent[std::size_t(k)].params[3], k < 2 ? 1 : 0); // hidden ones too
        EXPECT_EQ(sent[std::size_t(k)].params[31], 0x00);
    }
    EXPECT_EQ(sent[9].params[31], 0xAA);
    // Starting at 950, the 960-wide window 1 overlaps window 0 by 10 output pixels. Set then sends
    // nothing and tells the overlap text, and after Reset it reports NoPort.
    ShowWindow(0, 1, Window(950, 0, 960, 540));
    sent.clear();
    EXPECT_EQ(editor.Set(), MpipLayoutEditor::SetResult::Overlap);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(told, QStringList{QStringLiteral("Previews Have Overlapping!")});
    editor.Reset();
    EXPECT_EQ(editor.Set(), MpipLayoutEditor::SetResult::NoPort);
}

TEST_F(EditorFixture, DropsOnWindowsAndInputBoxes)
{
    // Dropping an input on a window sends the layout frame at once, with the input in entry 4's
    // bytes 8 and 9.
    ShowWindow(0, 4, Window(0, 0, 960, 540));
    sent.clear();
    editor.DropOnWindow(4, 0x1803);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, CMD_SET_MPIP_LAYOUT);
    EXPECT_EQ(sent[0].params[8], 0x03);
    EXPECT_EQ(sent[0].params[9], 0x18);
    sent.clear();
    // A port's input is kept in its record and passed to the label hook with the port's output,
    // with no frame sent. Deleting it sets kNoPort and updates the label the same way.
    editor.SetPortInput(1, 0x1803);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Record(1).PORTINPUT, 0x1803);
    EXPECT_FALSE(Record(1).PORTINPUTNAME.isEmpty());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], std::pair(PortId(0x1002), PortId(0x1803)));
    editor.DeletePortInput(1);
    EXPECT_EQ(Record(1).PORTINPUT, kNoPort);
    EXPECT_EQ(labels.back(), std::pair(PortId(0x1002), kNoPort));
    // A tile click: the selected window takes it.
    editor.PressWindows({50, 50});
    editor.DropInput(0x1805);
    EXPECT_EQ(Record(0).MPREVIEWIPPORT[4], 0x1805);
    EXPECT_EQ(editor.SelectedWindowSource(), 0x1805);
}

TEST_F(EditorFixture, AddingWindowsStopsAtNine)
{
    // Adding opens the properties for the first hidden window, window 0. AddPreview itself leaves
    // ONOFF at 0, and the recording hook never turns it on.
    editor.AddPreview();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::pair(&Record(0).windows[0], true));
    // Cancelled: the window stays hidden.
    EXPECT_EQ(Record(0).windows[0].ONOFF, 0);
    // With all nine windows on, AddPreview tells the limit text instead.
    for (auto &w : Record(0).windows)
        w.ONOFF = 1;
    editor.AddPreview();
    EXPECT_EQ(told, QStringList{QStringLiteral("limit")});
}

} // namespace
} // namespace slate
