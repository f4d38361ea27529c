#pragma once

#include "workarea/EdgeRect.h"

#include <vector>

namespace slate {

inline constexpr int kSplitPatternCount = 12;

struct SplitGrid {
    int columns = 1;
    int rows = 1;
};

// Columns x rows of a split pattern 0..11; any other value is one whole area.
SplitGrid SplitGridOf(int splitType);

// The areas of r, row by row: column k spans left + k x (w / n) to
// left + (k + 1) x (w / n) with integer division, so the last column or row
// may end short of r's edge.
std::vector<EdgeRect> SplitAreas(const EdgeRect &r, int splitType);

// The inner boundaries of the pattern (for the split lines): x positions of
// the vertical lines and y positions of the horizontal ones.
struct SplitLines {
    std::vector<int> xs;
    std::vector<int> ys;
};
SplitLines SplitLinesOf(const EdgeRect &r, int splitType);

// Which split patterns the pattern picker offers for a screen on an output of
// this PortId: type 0 patterns 0-2, types 1 and 7 patterns 0-7, types 4, 5
// and 8 all twelve; other types return nothing (the choice stays as it was).
bool SplitPatternsForOutput(unsigned portId, bool (&enabled)[kSplitPatternCount]);

} // namespace slate
