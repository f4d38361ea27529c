/*
 * Tests conversion of output rectangles to canvas space at a zoom and back again. The forward step
 * rounds each value, records what it loses in ZoomRemainders, and pulls or cuts the right edge at
 * the client. The backward step adds the remainders to restore the output. A memo must match the
 * plain conversion exactly, and seam scaling, wheel zoom steps and normalising a stored rectangle
 * are checked separately.
 */
#include "workarea/CanvasZoom.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

const EdgeRect kWideClient{0, 0, 10000, 10000};

// Each case converts output at the zoom within client to give canvas and remainders. Canvas and
// those remainders then convert back to back, which differs from output only where an edge is
// lost.
struct ConversionCase {
    const char *name;
    double zoom;
    EdgeRect client;
    EdgeRect output;
    EdgeRect canvas;
    ZoomRemainders remainders;
    EdgeRect back;
};

TEST(CanvasZoom, ConversionsBothWays)
{
    // 1920 / 5 = 384 leaves nothing. In "remainders at 5", left 17 = 3 × 5 + 2 leaves 2, top 13
    // rounds to 3 and leaves −2, and width 1924 rounds to 385 and leaves −1, so back restores 17,
    // 13, 1941, 1093 exactly.
    const ConversionCase cases[] = {
        {"exact at 5", 5.0, kWideClient, {1920, 0, 3840, 1080}, {384, 0, 768, 216}, {0, 0, 0, 0}, {1920, 0, 3840, 1080}},
        {"remainders at 5", 5.0, kWideClient, {17, 13, 1941, 1093}, {3, 3, 388, 219}, {2, -1, -2, 0},
         {17, 13, 1941, 1093}},
        {"canvas 1 gives output 0", 5.0, kWideClient, {7, 3, 1931, 1083}, {1, 1, 386, 217}, {2, -1, -2, 0},
         {0, 0, 1924, 1080}},
        {"top 1 moves to 0, height kept", 5.0, kWideClient, {0, 1, 100, 100}, {0, 0, 20, 20}, {0, 0, 0, -1},
         {0, 0, 100, 99}},
        {"zoom 20", 20.0, kWideClient, {3840, 2160, 5760, 3240}, {192, 108, 288, 162}, {0, 0, 0, 0},
         {3840, 2160, 5760, 3240}},
        {"zoom 20 odd", 20.0, kWideClient, {1001, 999, 2931, 2079}, {50, 50, 147, 104}, {1, -10, -1, 0},
         {1001, 999, 2931, 2079}},
        {"zoom 2.5", 2.5, kWideClient, {101, 53, 1381, 773}, {40, 21, 552, 309}, {1, 0, 1, 0},
         {101, 53, 1381, 773}},
        {"zoom 1", 1.0, kWideClient, {10, 20, 30, 40}, {10, 20, 30, 40}, {0, 0, 0, 0}, {10, 20, 30, 40}},
        {"right pulled onto a small client", 5.0, {0, 0, 500, 300}, {1000, 500, 2495, 1000}, {200, 100, 500, 200},
         {0, 0, 0, 0}, {1000, 500, 2500, 1000}},
        {"right cut at the client", 5.0, {0, 0, 500, 300}, {1000, 500, 3000, 1000}, {200, 100, 500, 200},
         {0, 0, 0, 0}, {1000, 500, 2500, 1000}},
    };
    for (const auto &c : cases) {
        ZoomRemainders rem;
        const EdgeRect canvas = OutputToCanvas(c.output, {c.zoom, c.zoom}, c.client, rem);
        EXPECT_EQ(canvas, c.canvas) << c.name;
        EXPECT_EQ(rem, c.remainders) << c.name;
        EXPECT_EQ(CanvasToOutput(canvas, {c.zoom, c.zoom}, rem), c.back) << c.name;
    }
}

TEST(CanvasZoom, RightEdgeWithinOnePixelOfTheClientIsPulledOntoIt)
{
    // Canvas rights 399, 400 and 401 all land on the client's edge 400. From 1990 the right edge
    // is 398, two away, and stays there.
    const EdgeRect client{0, 0, 400, 400};
    for (int right : {1995, 2000, 2005}) { // canvas 399, 400, 401
        ZoomRemainders rem;
        EXPECT_EQ(OutputToCanvas({1000, 0, right, 100}, {5, 5}, client, rem).right, 400) << right;
    }
    ZoomRemainders rem;
    EXPECT_EQ(OutputToCanvas({1000, 0, 1990, 100}, {5, 5}, client, rem).right, 398);
}

TEST(CanvasZoom, LeftAndTopRemaindersKeptWhenTheEdgeIsAtMostOne)
{
    // Left 1 / 5 gives an edge of 0, so the left and top remainders passed in are kept instead of
    // overwritten.
    ZoomRemainders rem{7, 0, 9, 0};
    OutputToCanvas({1, 0, 50, 50}, {5, 5}, kWideClient, rem);
    EXPECT_EQ(rem.left, 7);
    EXPECT_EQ(rem.top, 9);
}

TEST(CanvasZoom, RoundTripsAcrossZoomsAndPositions)
{
    for (double zoom : {1.0, 1.5, 2.5, 5.0, 7.5, 20.0}) {
        for (int left = 50; left < 4000; left += 397) {
            // Left steps by 397, and the size is 1921 by 1080, so positions fall at different
            // points against each zoom's step. The assertion keeps left above 1, away from the
            // edges whose remainders are not recorded.
            const EdgeRect o{left, left / 2 + 13, left + 1921, left / 2 + 1093};
            ZoomRemainders rem;
            const EdgeRect c = OutputToCanvas(o, {zoom, zoom}, kWideClient, rem);
            ASSERT_GT(c.left, 1);
            EXPECT_EQ(CanvasToOutput(c, {zoom, zoom}, rem), o) << zoom << " " << left;
        }
    }
}

// The remembering conversion gives what the plain one gives, remainders
// included, whether an edge is new, asked again, or asked again at another
// zoom or client (the memo's slots are few: many edges share each one).
TEST(CanvasZoom, TheRememberingConversionGivesThePlainOnes)
{
    OutputToCanvasMemo memo;
    const EdgeRect clients[] = {kWideClient, {0, 0, 800, 600}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const EdgeRect &client : clients) {
            for (double zoom : {5.0, 3.5, 0.75}) {
                for (int left = -3; left < 5000; left += 211) {
                    for (const EdgeRect &o : {EdgeRect{left, left / 3, left + 641, left / 3 + 539},
                                              EdgeRect{left % 2, 1, left + 1921, 3999}}) {
                        // The remainders start non-zero and each axis has its own zoom. The memo
                        // must therefore treat the remainders passed in exactly as the plain call
                        // does, and the second pass asks every edge again.
                        ZoomRemainders plain{7, -3, 9, 4};
                        ZoomRemainders remembered = plain;
                        const EdgeRect expected = OutputToCanvas(o, {zoom, zoom * 2}, client, plain);
                        EXPECT_EQ(memo.Convert(o, {zoom, zoom * 2}, client, remembered), expected)
                            << zoom << " " << left;
                        EXPECT_EQ(remembered, plain) << zoom << " " << left;
                    }
                }
            }
        }
    }
}

TEST(CanvasZoom, SeamsRoundHalfUpAndSmallLeadingSeamsVanish)
{
    // Seams scale by the zoom of their axis and round half up: 12 / 5 = 2.4 gives 2, 13 / 5 gives
    // 3, 50 / 20 = 2.5 gives 3 and 2 / 2 gives 1, while 1 / 5 and 3 / 20 give 0.
    EXPECT_EQ(SeamsToCanvas({1, 1, 1, 1}, {5, 5}), (EdgeRect{0, 0, 0, 0}));
    EXPECT_EQ(SeamsToCanvas({12, 13, 12, 13}, {5, 5}), (EdgeRect{2, 3, 2, 3}));
    EXPECT_EQ(SeamsToCanvas({50, 0, 3, 2}, {20, 2}), (EdgeRect{3, 0, 0, 1}));
}

TEST(CanvasZoom, WheelSteps)
{
    // A delta of zero or more lowers the zoom by 0.5, and a negative one raises it, by one step
    // whatever the size (480 moves 20 to 19.5). From 0.5, a further lowering step gives 1.0.
    struct Case {
        double from;
        int delta;
        double to;
    } cases[] = {
        {1.0, 120, 0.5}, {0.5, 120, 1.0}, {1.0, -120, 1.5}, {5.0, 0, 4.5}, {5.0, -1, 5.5}, {20.0, 480, 19.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(NextWheelZoom(c.from, c.delta), c.to) << c.from << " " << c.delta;
}

TEST(CanvasZoom, StoredOutputRectangle)
{
    // Reversed edges are swapped and negative ones become 0: {100, 1, 20, −30} orders to 20 and
    // 100 across, −30 and 1 down, then the top −30 becomes 0.
    EXPECT_EQ(NormalizeOutputRect({-5, 0, 100, 50}), (EdgeRect{0, 0, 100, 50}));
    EXPECT_EQ(NormalizeOutputRect({100, 1, 20, -30}), (EdgeRect{20, 0, 100, 1}));
    EXPECT_EQ(NormalizeOutputRect({2, 2, 20, 30}), (EdgeRect{2, 2, 20, 30}));
}

} // namespace
