/*
 * Drives CanvasEditor through Press, Move, Release and DoubleClick on a CanvasModel at unit zoom,
 * and checks the item rectangles and what the editor reported to a FakeHost. The host only records
 * each callback, so tests read back selections, change reports, cursors and scroll steps in the
 * order they arrived. Each test first builds its items with the fixture helpers; an editor gesture
 * then touches model, blink and host together. Press begins a capture that Release ends.
 */
#include "CanvasFixture.h"

#include "workarea/CanvasEditor.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

// Every callback appends to or overwrites a field and nothing else. The visible area covers the
// whole 2000x2000 client, so AutoScroll is recorded only in tests that shrink it.
struct FakeHost : CanvasEditorHost {
    std::vector<CellKey> selected;
    std::vector<std::pair<CellKey, EdgeRect>> changed; // key, output rectangle
    std::vector<QPoint> scrolls;
    int cursor = kZoneNone;
    EdgeRect visible{0, 0, 2000, 2000};

    void PostItemSelected(const CellKey &key) override { selected.push_back(key); }
    void PostItemChanged(const CCell &cell) override { changed.push_back({cell.key(), cell.m_rcOutput}); }
    void SetZoneCursor(int zone) override { cursor = zone; }
    EdgeRect VisibleArea() const override { return visible; }
    void AutoScroll(int dx, int dy) override { scrolls.push_back({dx, dy}); }
};

class CanvasEditorTest : public ::testing::Test {
protected:
    // The 2000x2000 client at zoom 1 makes canvas and output rectangles read alike, and it bounds
    // how far a press point may travel.
    CanvasEditorTest() { UseUnitZoom(model, {0, 0, 2000, 2000}); }

    // Always presses without Ctrl and releases at the end point. With stepwise, one Move is sent
    // per pixel of the larger axis: (0,0) to (5,2) sends five Moves. Equal points send no Move at
    // all.
    void Drag(QPoint from, QPoint to, bool stepwise = false)
    {
        editor.Press(from, false);
        if (stepwise) {
            const QPoint d = to - from;
            const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
            for (int i = 1; i <= steps; ++i)
                editor.Move(from + d * i / steps);
        } else {
            editor.Move(to);
        }
        editor.Release(to);
    }

    CanvasModel model;
    LayerBlink blink;
    FakeHost host;
    // Declared last, so model, blink and host are already constructed when the editor receives
    // them, because members initialise in declaration order.
    CanvasEditor editor{model, blink, host};
};

// A drag of (100,20) on the interior moves canvas and output alike. It gives exactly one selection
// and one change report, and the capture ends with the release.
TEST_F(CanvasEditorTest, DragALayerMovesBothRectangles)
{
    AddLayer(model, 0, {100, 100, 300, 200});
    Drag({150, 150}, {250, 170});
    const CCell *layer = model.FindLayer(0);
    EXPECT_EQ(layer->m_rcCanvas, (EdgeRect{200, 120, 400, 220}));
    EXPECT_EQ(layer->m_rcOutput, (EdgeRect{200, 120, 400, 220}));
    ASSERT_EQ(host.selected.size(), 1u);
    EXPECT_EQ(host.selected[0], CellKey::Layer(0));
    ASSERT_EQ(host.changed.size(), 1u);
    EXPECT_EQ(host.changed[0].second, (EdgeRect{200, 120, 400, 220}));
    EXPECT_FALSE(editor.hasCapture());
}

// Each grab lies one pixel inside its edge or corner (101 for left 100, 299 for right 300). In the
// last case the right edge dragged to 103 stops at 108, so the width is held at 8.
TEST_F(CanvasEditorTest, ResizeByEachHandle)
{
    struct Case {
        const char *name;
        QPoint grab;
        QPoint to;
        EdgeRect result;
    } cases[] = {
        {"left", {101, 150}, {81, 150}, {81, 100, 300, 200}},
        {"top", {200, 101}, {200, 81}, {100, 81, 300, 200}},
        {"right", {299, 150}, {339, 150}, {100, 100, 339, 200}},
        {"bottom", {200, 199}, {200, 239}, {100, 100, 300, 239}},
        {"top-left", {101, 101}, {51, 61}, {51, 61, 300, 200}},
        {"bottom-left", {101, 199}, {51, 249}, {51, 100, 300, 249}},
        {"top-right", {299, 101}, {349, 61}, {100, 61, 349, 200}},
        {"bottom-right", {299, 199}, {349, 249}, {100, 100, 349, 249}},
        {"right to 3 px gives 8", {299, 150}, {103, 150}, {100, 100, 108, 200}},
    };
    for (const auto &c : cases) {
        // Every case starts again from the same layer with an empty change list. host.selected is
        // left to grow, because only the change count is checked.
        model.RemoveAllCells();
        AddLayer(model, 0, {100, 100, 300, 200});
        host.changed.clear();
        Drag(c.grab, c.to);
        EXPECT_EQ(model.FindLayer(0)->m_rcCanvas, c.result) << c.name;
        EXPECT_EQ(model.FindLayer(0)->m_rcOutput, c.result) << c.name;
        EXPECT_EQ(host.changed.size(), 1u) << c.name;
    }
}

// A grab one pixel inside a screen's right edge neither resizes it nor reports a change, but it
// does select the screen. An interior drag then moves it by (10,20).
TEST_F(CanvasEditorTest, ScreensMoveButNeverResize)
{
    AddScreen(model, 0x0001, {100, 100, 300, 200});
    Drag({299, 150}, {400, 150});
    EXPECT_EQ(model.FindScreen(0x0001)->m_rcCanvas, (EdgeRect{100, 100, 300, 200}));
    EXPECT_TRUE(host.changed.empty());
    EXPECT_TRUE(model.FindScreen(0x0001)->isSelected());
    Drag({150, 150}, {160, 170});
    EXPECT_EQ(model.FindScreen(0x0001)->m_rcOutput, (EdgeRect{110, 120, 310, 220}));
}

// Dragging 20 pixels left stops the layer's left at 0 instead of -10. The confinement follows from
// a press at (50,30) on {0,10,100,60}: left 50-0, top 30-10, right 2000-(100-50)+1=1951, bottom
// 2000-(60-30)+1=1971.
TEST_F(CanvasEditorTest, ACandidateLeavingTheClientIsNotTaken)
{
    AddLayer(model, 0, {10, 10, 110, 60});
    Drag({50, 30}, {30, 30});
    EXPECT_EQ(model.FindLayer(0)->m_rcCanvas, (EdgeRect{0, 10, 100, 60})) << "the press point is confined";
    const auto confined = model.FindLayer(0)->m_rcCanvas;
    editor.Press({50, 30}, false);
    EXPECT_EQ(editor.confinement(), (EdgeRect{50, 20, 1951, 1971}));
    // The point is outside the confinement, so the layer keeps its rectangle.
    editor.Move({-500, 30});
    editor.Release({-500, 30});
    EXPECT_EQ(model.FindLayer(0)->m_rcCanvas, confined);
}

// The snap case reads 9 while the right edge is 3 px from the screen and 0 once within 2 px. On
// release the edge lands exactly on 400 and the width stays 200, so the layer moves instead of
// stretching. The case reads 9 again after release.
TEST_F(CanvasEditorTest, SnapGuideDuringTheDragAndExactEdgesOnRelease)
{
    AddScreen(model, 0x0001, {400, 100, 800, 400});
    AddLayer(model, 0, {100, 150, 300, 250});
    editor.Press({200, 200}, false);
    editor.Move({297, 200}); // right edge at 397: 3 px short
    EXPECT_EQ(editor.snapCase(), 9);
    editor.Move({298, 200}); // 398: within 2 px
    EXPECT_EQ(editor.snapCase(), 0);
    EXPECT_EQ(editor.snapTarget(), (EdgeRect{400, 100, 800, 400}));
    editor.Release({298, 200});
    const CCell *layer = model.FindLayer(0);
    EXPECT_EQ(layer->m_rcCanvas.right, 400);
    EXPECT_EQ(layer->m_rcOutput.right, 400);
    EXPECT_EQ(layer->m_rcOutput.width(), 200);
    EXPECT_EQ(editor.snapCase(), 9);
}

// The left screen has a right seam of 4 and the right screen a left seam of 6. During the drag,
// edges with seams count: 300+89+4=393 against 400-6=394 snaps.
TEST_F(CanvasEditorTest, ScreenSeamsMeetOnRelease)
{
    CCell *left = AddScreen(model, 0x0001, {100, 100, 300, 200});
    CCell *right = AddScreen(model, 0x0002, {400, 130, 600, 250});
    left->m_rcSeamOutput = left->m_rcSeamCanvas = {0, 0, 4, 0};
    right->m_rcSeamOutput = right->m_rcSeamCanvas = {6, 0, 0, 0};
    editor.Press({200, 150}, false);
    editor.Move({289, 150}); // outer right 393 against outer left 394
    EXPECT_EQ(editor.snapCase(), 0);
    editor.Move({290, 151});
    editor.Release({290, 151});
    // On release the plain rectangles are compared: 390 is too far from 400,
    // and the output follows the canvas.
    EXPECT_EQ(left->m_rcCanvas, (EdgeRect{190, 101, 390, 201}));
    EXPECT_EQ(left->m_rcOutput, (EdgeRect{190, 101, 390, 201}));
    // The move of 9 takes the right edge to 399, which snaps to 400 on the canvas. The output
    // right becomes 390, leaving room for both seams while keeping the width at 200.
    editor.Press({200, 150}, false);
    editor.Move({209, 150});
    editor.Release({209, 150});
    EXPECT_EQ(left->m_rcCanvas.right, 400);
    EXPECT_EQ(left->m_rcOutput.right, 400 - 6 - 4);
    EXPECT_EQ(left->m_rcOutput.width(), 200);
}

// The band from (50,50) to (450,250) encloses layers 0 and 1 but not 2. Release turns on group
// mode, a drag of either then moves both, and each gets its own change report.
TEST_F(CanvasEditorTest, BandSelectsAndGroupMovesTogether)
{
    AddLayer(model, 0, {100, 100, 200, 200});
    AddLayer(model, 1, {300, 100, 400, 200});
    AddLayer(model, 2, {1000, 1000, 1100, 1100});
    editor.Press({50, 50}, false);
    editor.Move({450, 250});
    EXPECT_TRUE(editor.bandActive());
    editor.Release({450, 250});
    EXPECT_TRUE(editor.groupMode());
    EXPECT_TRUE(model.FindLayer(0)->isSelected());
    EXPECT_TRUE(model.FindLayer(1)->isSelected());
    EXPECT_FALSE(model.FindLayer(2)->isSelected());

    Drag({150, 150}, {160, 170});
    EXPECT_EQ(model.FindLayer(0)->m_rcOutput, (EdgeRect{110, 120, 210, 220}));
    EXPECT_EQ(model.FindLayer(1)->m_rcOutput, (EdgeRect{310, 120, 410, 220}));
    EXPECT_EQ(model.FindLayer(2)->m_rcOutput, (EdgeRect{1000, 1000, 1100, 1100}));
    EXPECT_EQ(host.changed.size(), 2u);

    // A press on empty canvas ends group mode.
    editor.Press({1500, 1500}, false);
    editor.Release({1500, 1500});
    EXPECT_FALSE(editor.groupMode());
    EXPECT_FALSE(model.FindLayer(0)->isSelected());
}

// m_bPreviewMode locks a layer: drags move and resize nothing and report no change, yet each press
// still selects it. A band over locked layers starts no group.
TEST_F(CanvasEditorTest, LockedLayersCannotBeMovedSizedOrBanded)
{
    CCell *layer = AddLayer(model, 0, {100, 100, 200, 200});
    layer->m_bPreviewMode = true;
    AddLayer(model, 1, {300, 100, 400, 200})->m_bPreviewMode = true;
    Drag({150, 150}, {250, 250});
    Drag({199, 150}, {260, 150});
    EXPECT_EQ(layer->m_rcOutput, (EdgeRect{100, 100, 200, 200}));
    EXPECT_TRUE(host.changed.empty());
    EXPECT_EQ(host.selected.size(), 2u); // still selectable
    editor.Press({50, 50}, false);
    editor.Move({450, 250});
    editor.Release({450, 250});
    EXPECT_FALSE(editor.groupMode());
    EXPECT_FALSE(layer->isSelected());
    // Even next to another item a locked layer is not snapped on release.
    AddLayer(model, 2, {201, 100, 250, 200});
    // Layer 2 starts one pixel past the locked layer's right edge. A one-pixel drag neither moves
    // the locked layer nor snaps it there.
    Drag({150, 150}, {151, 150});
    EXPECT_EQ(layer->m_rcCanvas, (EdgeRect{100, 100, 200, 200}));
}

// A Ctrl press on a selected item deselects it and clears the current item at once, before any
// release.
TEST_F(CanvasEditorTest, CtrlClickTogglesAndClearsTheCurrentItem)
{
    CCell *layer = AddLayer(model, 0, {100, 100, 200, 200});
    editor.Press({150, 150}, false);
    editor.Release({150, 150});
    EXPECT_TRUE(layer->isSelected());
    editor.Press({150, 150}, true);
    EXPECT_FALSE(layer->isSelected());
    EXPECT_EQ(model.current(), nullptr);
}

// A press and release in place reports no change and leaves the blink on layer 3. A real move
// reports one change and stops the blink.
TEST_F(CanvasEditorTest, ReleaseWithoutMovementReportsNothingAndKeepsTheBlink)
{
    AddLayer(model, 3, {100, 100, 200, 200});
    blink.Start(3);
    editor.Press({150, 150}, false);
    editor.Release({150, 150});
    EXPECT_TRUE(host.changed.empty());
    EXPECT_EQ(blink.layer(), 3);
    Drag({150, 150}, {170, 150});
    EXPECT_EQ(host.changed.size(), 1u);
    EXPECT_FALSE(blink.active());
}

// The screen has split type 3, so the layer grows to its quarter {100,100,200,200}. A second
// double click restores the saved rectangle, a third grows it again, and each step is reported.
TEST_F(CanvasEditorTest, DoubleClickGrowsRestoresAndGrowsAgain)
{
    AddScreen(model, 0x0001, {100, 100, 300, 300}, 3);
    CCell *layer = AddLayer(model, 0, {110, 110, 150, 150});
    // The screen lies above the layer; hide it from picking by preview mode.
    model.FindScreen(0x0001)->m_bPreviewMode = true;
    editor.DoubleClick({120, 120});
    EXPECT_EQ(layer->m_rcCanvas, (EdgeRect{100, 100, 200, 200}));
    EXPECT_EQ(layer->m_rcOutput, (EdgeRect{100, 100, 200, 200}));
    editor.DoubleClick({120, 120});
    EXPECT_EQ(layer->m_rcOutput, (EdgeRect{110, 110, 150, 150}));
    editor.DoubleClick({120, 120});
    EXPECT_EQ(layer->m_rcOutput, (EdgeRect{100, 100, 200, 200}));
    EXPECT_EQ(host.changed.size(), 3u);
}

// With a 500x400 view, a point 50 pixels past the right edge yields the step (1,0) and one past
// the bottom yields (0,1), one step per Move.
TEST_F(CanvasEditorTest, AutoScrollWhenTheDragLeavesTheView)
{
    host.visible = {0, 0, 500, 400};
    AddLayer(model, 0, {100, 100, 200, 200});
    editor.Press({150, 150}, false);
    editor.Move({550, 150});
    editor.Move({150, 450});
    editor.Release({150, 450});
    EXPECT_EQ(host.scrolls, (std::vector<QPoint>{{1, 0}, {0, 1}}));
}

// Moves without a press only set the hover cursor. A point just inside the layer's left edge gives
// kZoneLeft. The same spot on a screen gives kZoneNone because screens are never resized, while
// both interiors give kZoneInterior.
TEST_F(CanvasEditorTest, HoverCursorByZone)
{
    AddLayer(model, 0, {100, 100, 200, 200});
    AddScreen(model, 0x0001, {500, 100, 700, 200});
    editor.Move({101, 150});
    EXPECT_EQ(host.cursor, kZoneLeft);
    editor.Move({150, 150});
    EXPECT_EQ(host.cursor, kZoneInterior);
    editor.Move({501, 150});
    EXPECT_EQ(host.cursor, kZoneNone);
    editor.Move({600, 150});
    EXPECT_EQ(host.cursor, kZoneInterior);
}

} // namespace
