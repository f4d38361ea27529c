/*
 * Computes the picker's twelve cell rectangles once, in a three-column grid from the client's
 * top-left corner. Points are then hit-tested against the cells and the check pictures to their
 * left.
 */
#include "workarea/SplitPickerLayout.h"

namespace slate {
namespace {

constexpr int kColumns = 3;
constexpr int kLeftMargin = 100;
constexpr int kTopMargin = 30;
constexpr int kColumnStep = 94;
constexpr int kRowStep = 84;
constexpr int kCheckGap = 2;

} // namespace

SplitPickerLayout::SplitPickerLayout(const QRect &client)
{
    for (int k = 0; k < kSplitPatternCount; ++k) {
        // Pattern k goes to column k % 3 and row k / 3, so k 4 sits at left + 194, top + 114.
        const int c = k % kColumns, r = k / kColumns;
        cells_[std::size_t(k)] = QRect(client.left() + kLeftMargin + kColumnStep * c,
                                       client.top() + kTopMargin + kRowStep * r, kCellSize, kCellSize);
    }
}

QRect SplitPickerLayout::CheckRect(int k, const QSize &checkImage) const
{
    const QRect &cell = Cell(k);
    // A 16 x 16 picture lands 18 pixels left of the cell and 24 below its top.
    return QRect(cell.left() - checkImage.width() - kCheckGap, cell.top() + kCellSize / 2 - checkImage.height() / 2,
                 checkImage.width(), checkImage.height());
}

int SplitPickerLayout::PatternAt(const QPoint &point, const QSize &checkImage) const
{
    // Tested in order, so the lowest matching k wins.
    for (int k = 0; k < kSplitPatternCount; ++k)
        if (Cell(k).contains(point) || CheckRect(k, checkImage).contains(point))
            return k;
    return -1;
}

} // namespace slate
