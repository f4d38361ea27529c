/*
 * Turns a split pattern number into a grid of columns and rows, and derives from that grid the
 * areas and inner boundary lines of a rectangle. It also picks which patterns an output may offer
 * from bits of its port id.
 */
#include "workarea/SplitPattern.h"

#include <array>

namespace slate {

SplitGrid SplitGridOf(int splitType)
{
    static constexpr std::array<SplitGrid, kSplitPatternCount> kGrids{{
        {1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 4}, {4, 1}, {1, 3}, {3, 1}, {1, 6}, {6, 1}, {2, 3}, {3, 2},
    }};
    // Out-of-range types fall back to the default 1 x 1 grid, a single whole area.
    if (splitType < 0 || splitType >= kSplitPatternCount)
        return {};
    return kGrids[std::size_t(splitType)];
}

std::vector<EdgeRect> SplitAreas(const EdgeRect &r, int splitType)
{
    const SplitGrid g = SplitGridOf(splitType);
    // Integer division: width 1000 in 3 columns gives 333, so the last column ends at left + 999.
    const int cw = r.width() / g.columns, rh = r.height() / g.rows;
    std::vector<EdgeRect> areas;
    areas.reserve(std::size_t(g.columns * g.rows));
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.columns; ++col)
            areas.push_back({r.left + col * cw, r.top + row * rh, r.left + (col + 1) * cw, r.top + (row + 1) * rh});
    return areas;
}

SplitLines SplitLinesOf(const EdgeRect &r, int splitType)
{
    const SplitGrid g = SplitGridOf(splitType);
    SplitLines lines;
    for (int col = 1; col < g.columns; ++col)
        lines.xs.push_back(r.left + col * (r.width() / g.columns));
    for (int row = 1; row < g.rows; ++row)
        lines.ys.push_back(r.top + row * (r.height() / g.rows));
    return lines;
}

bool SplitPatternsForOutput(unsigned portId, bool (&enabled)[kSplitPatternCount])
{
    int count = 0;
    // Bits 11 to 14 of the port id select the count, and the first count patterns are enabled;
    // 0x0800 gives type 1, so patterns 0 to 7 are enabled.
    switch ((portId >> 11) & 0xF) {
    case 0: count = 3; break;
    case 1:
    case 7: count = 8; break;
    case 4:
    case 5:
    case 8: count = kSplitPatternCount; break;
    default: return false;
    }
    for (int i = 0; i < kSplitPatternCount; ++i)
        enabled[i] = i < count;
    return true;
}

} // namespace slate
