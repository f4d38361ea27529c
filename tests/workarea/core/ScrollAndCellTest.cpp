/*
 * Tests a scroll axis that keeps a bar position and a contents offset and reports the shift
 * whenever the contents move. Also tests the number of line messages a wheel turn yields, a cell's
 * position and size texts and its source crop, and a blink that frames a layer on alternate
 * paints. Each scroll case builds a fresh axis, while the blink test drives one object through a
 * sequence of calls that depends on its order.
 */
#include "CanvasFixture.h"

#include "workarea/LayerBlink.h"
#include "workarea/ScrollAxis.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

TEST(ScrollAxis, CodesMoveThePositionAndTheContents)
{
    struct Case {
        const char *name;
        int from;
        int code;
        int track;
        int to;
        bool moves;
    } cases[] = {
        {"line up at the minimum", 0, kScrollLineUp, 0, 0, true},
        {"line up", 10, kScrollLineUp, 0, 9, true},
        {"line down", 10, kScrollLineDown, 0, 11, true},
        {"line down at the end", 9001, kScrollLineDown, 0, 9001, true},
        {"page up", 1500, kScrollPageUp, 0, 500, true},
        {"page up past the minimum", 400, kScrollPageUp, 0, 0, true},
        {"page down", 10, kScrollPageDown, 0, 1010, true},
        {"page down past the end", 8500, kScrollPageDown, 0, 9001, true},
        {"track", 10, kScrollThumbTrack, 1234, 1234, true},
        {"top", 700, kScrollTop, 0, 0, true},
        {"bottom", 700, kScrollBottom, 0, 9001, true},
        {"thumb position does nothing", 700, kScrollThumbPosition, 5, 700, false},
        {"end scroll does nothing", 700, kScrollEnd, 5, 700, false},
        {"track to -1 is ignored", 700, kScrollThumbTrack, -1, 700, false},
    };
    for (const auto &c : cases) {
        // With a range of 0 to 10000 and a page of 1000, the last position is 9001. A code that
        // moves returns from − to, so paging down from 10 to 1010 gives −1000, and the offset
        // follows the position. Codes that do nothing return no shift and leave both values alone.
        ScrollAxis axis(0, 10000);
        axis.resize(1000, false);
        axis.setPosition(c.from);
        // syncOffset brings the offset to the position just set, so every case starts with the two
        // equal.
        axis.syncOffset();
        const auto shift = axis.scrollTo(c.code, c.track);
        EXPECT_EQ(axis.position(), c.to) << c.name;
        EXPECT_EQ(shift.has_value(), c.moves) << c.name;
        if (shift) {
            EXPECT_EQ(*shift, c.from - c.to) << c.name;
        }
        EXPECT_EQ(axis.offset(), c.moves ? c.to : c.from) << c.name;
    }
}

TEST(ScrollAxis, RestoringAtTheEndRealignsTheContents)
{
    ScrollAxis axis(0, 10000);
    axis.resize(1000, false);
    axis.scrollTo(kScrollBottom);
    EXPECT_EQ(axis.offset(), 9001);
    // A taller window: the bar's position is pulled back, the contents follow.
    const auto shift = axis.resize(2000, false);
    ASSERT_TRUE(shift);
    EXPECT_EQ(axis.position(), 8001);
    EXPECT_EQ(*shift, 1000);
    EXPECT_EQ(axis.offset(), 8001);
    // In the middle a resize leaves the contents alone unless maximised.
    axis.scrollTo(kScrollPageUp);
    EXPECT_FALSE(axis.resize(1500, false));
    EXPECT_TRUE(axis.resize(1500, true));
}

TEST(ScrollAxis, WheelLineMessages)
{
    struct Case {
        int delta, lines, page, count;
    } cases[] = {
        {-120, 1, 500, 10}, {60, 1, 500, 0},    {120, 3, 500, 30},   {-240, 3, 500, 60},
        {120, -1, 500, 500}, {120, 1000, 500, 500}, {60, -1, 500, 0}, {2147483647, 100, 500, 10000},
    };
    // Each 120 of delta gives ten messages per line in either direction ({-240, 3} gives 60), and
    // less than 120 gives none. A lines value of -1, or one above the page, gives the page. The
    // largest delta with 100 lines gives 10000.
    for (const auto &c : cases)
        EXPECT_EQ(WheelLineMessages(c.delta, c.lines, c.page), c.count) << c.delta << " " << c.lines;
}

TEST(CCell, TextsAndSourceCrop)
{
    CCell cell;
    // The rectangle holds edges, so 1380 − 100 and 770 − 50 give the size 1280 by 720.
    cell.m_rcOutput = {100, 50, 1380, 770};
    EXPECT_EQ(cell.PosText(), "Pos:[100,50]");
    EXPECT_EQ(cell.SizeText(), "Size:[1280,720]");

    cell.SetSourceCrop({0, 0, 0, 2160}, {0, 0, 10, 10});
    EXPECT_EQ(cell.m_rcSource, (VideoRect{0, 0, 352, 240}));
    cell.m_sink = std::make_shared<CellVideoSink>(0);
    // Cropping the right half of the top half of a 3840 by 2160 source gives 1920 × 352 / 3840 =
    // 176 and 1080 × 240 / 2160 = 120, so the crop is scaled into 352 by 240 and handed to the
    // sink.
    cell.SetSourceCrop({0, 0, 3840, 2160}, {1920, 0, 3840, 1080});
    EXPECT_EQ(cell.m_rcSource, (VideoRect{176, 0, 176, 120}));
    EXPECT_EQ(cell.m_sink->source, cell.m_rcSource);
}

TEST(LayerBlink, FrameOnEverySecondPaintUntilStopped)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddLayer(model, 4, {10, 20, 110, 70});
    LayerBlink blink;
    EXPECT_FALSE(blink.OnPaint(model));
    blink.Start(4);
    // The first paint after Start draws the frame, which reaches two pixels past the layer's right
    // and bottom edges. Later paints alternate between no frame and a frame.
    EXPECT_EQ(blink.OnPaint(model), (EdgeRect{10, 20, 112, 72}));
    EXPECT_FALSE(blink.OnPaint(model));
    EXPECT_TRUE(blink.OnPaint(model));
    EXPECT_EQ(blink.OnTimer(model), (EdgeRect{7, 17, 113, 73}));
    // Hidden: no frame, the timer keeps running.
    model.FindLayer(4)->setHidden(true);
    EXPECT_FALSE(blink.OnPaint(model));
    EXPECT_FALSE(blink.OnPaint(model));
    EXPECT_TRUE(blink.active());
    // A layer that does not exist: nothing to draw, still active.
    blink.Start(9);
    EXPECT_FALSE(blink.OnPaint(model));
    EXPECT_FALSE(blink.OnTimer(model));
    blink.Stop();
    EXPECT_FALSE(blink.active());
}

} // namespace
