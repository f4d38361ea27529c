#pragma once

#include "workarea/SplitPattern.h"

#include <QRect>
#include <QSize>

#include <array>

namespace slate {

// Where the split-pattern picker draws its twelve patterns and their check
// pictures, and which pattern a click chooses. Three columns of four rows,
// 64 x 64 pixels each, 30 pixels between columns and 20 between rows.
class SplitPickerLayout {
public:
    static constexpr int kCellSize = 64;

    // Lays the cells out from the client rectangle's top-left corner.
    explicit SplitPickerLayout(const QRect &client = {});

    const QRect &Cell(int k) const { return cells_[std::size_t(k)]; }
    // The check picture of cell k: its right edge 2 pixels left of the cell,
    // centred on the cell's height (integer halves).
    QRect CheckRect(int k, const QSize &checkImage) const;
    // The pattern under a point, on its cell or its check picture; -1 in a gap.
    int PatternAt(const QPoint &point, const QSize &checkImage) const;

private:
    std::array<QRect, kSplitPatternCount> cells_{};
};

} // namespace slate
