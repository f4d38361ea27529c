/*
 * Table-driven tests for the work area's plain geometry helpers. They cover which zone of a cell a
 * point falls in, clamping a rect into bounds, and detecting a snap between a dragged and a target
 * rect. They also check how a snap is applied in canvas and output coordinates, and how split
 * patterns map to grids, areas and lines. Each failure message names its case.
 */
#include "workarea/CellZones.h"
#include "workarea/ClampRect.h"
#include "workarea/SnapCases.h"
#include "workarea/SplitPattern.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

TEST(CellZones, EachZoneAndItsBoundaries)
{
    // The edges are inclusive, and one pixel outside gives kZoneNone. Corners are the exact corner
    // points, so (105,105) lies in the left band, not the top-left zone.
    const EdgeRect r{100, 100, 200, 160};
    struct Case {
        QPoint p;
        int zone;
    } cases[] = {
        {{105, 105}, kZoneLeft}, // the corner of the bands belongs to an edge
        {{100, 100}, kZoneTopLeft},  {{102, 130}, kZoneLeft},        {{150, 100}, kZoneTop},
        {{200, 130}, kZoneRight},    {{150, 160}, kZoneBottom},      {{150, 130}, kZoneInterior},
        {{100, 160}, kZoneBottomLeft}, {{200, 100}, kZoneTopRight},  {{200, 160}, kZoneBottomRight},
        {{99, 100}, kZoneNone},      {{201, 160}, kZoneNone},        {{150, 161}, kZoneNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HitZone(r, c.p), c.zone) << c.p.x() << "," << c.p.y();
}

TEST(CellZones, NarrowItemStillAnswersAndTheLeftBandWins)
{
    // On a 6-wide item, both side bands cover the middle, and left is checked first. The interior
    // is cut 5 from the top and bottom (105..155) but only 1 from each side (101..105).
    const EdgeRect narrow{100, 100, 106, 160};
    EXPECT_EQ(HitZone(narrow, {103, 130}), kZoneLeft);
    EXPECT_EQ(HitZone(narrow, {106, 130}), kZoneRight);
    EXPECT_EQ(ZoneRect(narrow, kZoneInterior), (EdgeRect{101, 105, 105, 155}));
}

TEST(ClampRect, EveryEdge)
{
    // A clamp shifts the rect and keeps its size. A reversed rect is normalised first. A rect
    // larger than the bounds shrinks to them on each axis that overflows.
    const EdgeRect bounds{0, 0, 1000, 800};
    struct Case {
        const char *name;
        EdgeRect in, out;
    } cases[] = {
        {"inside", {10, 10, 110, 60}, {10, 10, 110, 60}},
        {"left", {-20, 10, 80, 60}, {0, 10, 100, 60}},
        {"top", {10, -5, 110, 45}, {10, 0, 110, 50}},
        {"right", {950, 10, 1050, 60}, {900, 10, 1000, 60}},
        {"bottom", {10, 780, 110, 830}, {10, 750, 110, 800}},
        {"reversed", {80, 60, -20, 10}, {0, 10, 100, 60}},
        {"larger than bounds", {-50, -50, 2000, 2000}, {0, 0, 1000, 800}},
        {"wider than bounds", {-10, 10, 1500, 60}, {0, 10, 1000, 60}},
        {"corner", {990, 790, 1090, 840}, {900, 750, 1000, 800}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClampRectInto(bounds, c.in), c.out) << c.name;
}

TEST(SnapCases, CasesInTheirOrder)
{
    // Snap cases are 0 to 3 for the left, top, right and bottom edges, 5 to 8 for the corners and
    // 9 for none. A gap of 2 px snaps (100-98) while 3 px does not, an edge also needs overlap on
    // the other axis, and a corner outranks an edge.
    const EdgeRect T{100, 100, 200, 200};
    struct Case {
        const char *name;
        EdgeRect D;
        int snapCase;
    } cases[] = {
        {"left edge 2 px away", {48, 120, 98, 170}, 0},
        {"left edge 3 px away", {47, 120, 97, 170}, 9},
        {"left edge without vertical overlap", {48, 300, 98, 350}, 9},
        {"top-left corner outside", {50, 48, 98, 98}, 5},
        {"corner wins over the edge", {50, 101, 99, 150}, 5},
        {"bottom-left corner", {50, 150, 99, 201}, 6},
        {"top-right corner", {201, 50, 250, 99}, 7},
        {"bottom-right corner", {202, 150, 250, 198}, 8},
        {"right edge", {201, 120, 250, 170}, 2},
        {"bottom edge", {120, 199, 170, 250}, 3},
        {"top edge", {120, 50, 170, 101}, 1},
        {"far away", {500, 500, 600, 600}, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindSnap(c.D, T).snapCase, c.snapCase) << c.name;
}

TEST(SnapCases, CanvasShiftKeepsSizeAndMeetsTheMatchedEdges)
{
    const EdgeRect T{100, 100, 200, 200};
    const EdgeRect edge{48, 120, 98, 170};
    // The edge case moves D right by 2 so its right edge meets T's left at 100. The corner case
    // moves D by (-2,+2) so its left and bottom both meet 200. The size stays 50x50 and 48x48.
    EXPECT_EQ(ApplySnapToCanvas(edge, T, FindSnap(edge, T)), (EdgeRect{50, 120, 100, 170}));
    const EdgeRect corner{202, 150, 250, 198};
    EXPECT_EQ(ApplySnapToCanvas(corner, T, FindSnap(corner, T)), (EdgeRect{200, 152, 248, 200}));
}

TEST(SnapCases, OutputEdgesMeetExactlyWithSeams)
{
    // Right meets the target's left at 1920, so a width of 1800 gives left 120. The top 205 comes
    // from the last argument, and the height of 600 gives 805. With seams, the right edge is
    // 1920-6-10=1904 and the width of 1000 gives 904.
    const SnapMatch rightToLeft{0, kEdgeRight, kEdgeLeft, kEdgeNone, kEdgeNone};
    // A layer against a screen: right meets left, width kept, top from the canvas.
    EXPECT_EQ(ApplySnapToOutput({100, 200, 1900, 800}, {}, {1920, 0, 3840, 1080}, {}, rightToLeft, {95, 205, 0, 0}),
              (EdgeRect{120, 205, 1920, 805}));
    // Two screens: the first one's right seam against the second one's left seam.
    EXPECT_EQ(ApplySnapToOutput({500, 0, 1500, 1080}, {0, 0, 6, 0}, {1920, 0, 3840, 1080}, {10, 0, 0, 0},
                                rightToLeft, {0, 0, 0, 0}),
              (EdgeRect{904, 0, 1904, 1080}));
    // A corner takes both axes from the target; a position below 1 becomes 0.
    const SnapMatch corner{5, kEdgeLeft, kEdgeLeft, kEdgeBottom, kEdgeTop};
    // The bottom meets the target top at 30, which would put the top at -20. Being below 1, it
    // becomes 0, so the height shrinks to 30.
    EXPECT_EQ(ApplySnapToOutput({7, 7, 107, 57}, {}, {0, 30, 400, 300}, {}, corner, {}), (EdgeRect{0, 0, 100, 30}));
}

TEST(SplitPattern, AreasEndShortOfTheEdge)
{
    // Type 3 is 2x2, and the cell sizes use integer division: 101/2=50 and 11/2=5. The areas
    // therefore end at 100 and 10, short of the edge.
    EXPECT_EQ(SplitAreas({0, 0, 101, 11}, 3),
              (std::vector<EdgeRect>{{0, 0, 50, 5}, {50, 0, 100, 5}, {0, 5, 50, 10}, {50, 5, 100, 10}}));
    // Types outside 0..11, here 12 and -1, fall back to a single 1x1 area.
    struct Case {
        int type, columns, rows;
    } cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {3, 2, 2}, {4, 1, 4}, {5, 4, 1}, {6, 1, 3}, {7, 3, 1},
                 {8, 1, 6}, {9, 6, 1}, {10, 2, 3}, {11, 3, 2}, {12, 1, 1}, {-1, 1, 1}};
    for (const auto &c : cases) {
        EXPECT_EQ(SplitGridOf(c.type).columns, c.columns) << c.type;
        EXPECT_EQ(SplitGridOf(c.type).rows, c.rows) << c.type;
        EXPECT_EQ(SplitAreas({0, 0, 600, 600}, c.type).size(), std::size_t(c.columns * c.rows)) << c.type;
    }
    // Type 11 is 3x2 on a 300x600 rect. Only the interior lines are returned: x at 10+100 and
    // 10+200, y at 20+300.
    const SplitLines lines = SplitLinesOf({10, 20, 310, 620}, 11);
    EXPECT_EQ(lines.xs, (std::vector<int>{110, 210}));
    EXPECT_EQ(lines.ys, (std::vector<int>{320}));
}

TEST(SplitPattern, PatternsOfferedPerOutputType)
{
    struct Case {
        // SplitPatternsForOutput reports whether it rewrote the flags. For 0x1000, 0x1800 and
        // 0x3000 it returns false, and their count is not checked.
        unsigned port;
        int enabled; // -1: the choice stays
    } cases[] = {{0x0000, 3}, {0x0800, 8}, {0x3800, 8}, {0x2000, 12}, {0x2800, 12}, {0x4000, 12}, {0x1000, -1},
                 {0x1800, -1}, {0x3000, -1}};
    for (const auto &c : cases) {
        // Every flag starts true, so the count shows exactly what the call left enabled.
        bool enabled[kSplitPatternCount];
        std::fill(std::begin(enabled), std::end(enabled), true);
        const bool changed = SplitPatternsForOutput(c.port, enabled);
        EXPECT_EQ(changed, c.enabled >= 0) << std::hex << c.port;
        if (changed) {
            EXPECT_EQ(std::count(std::begin(enabled), std::end(enabled), true), c.enabled) << std::hex << c.port;
        }
    }
}

} // namespace
