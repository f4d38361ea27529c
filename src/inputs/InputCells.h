#pragma once

#include "device/tables/PortId.h"
#include "workarea/EdgeRect.h"

#include <QPoint>

#include <array>
#include <optional>
#include <vector>

namespace slate {

class InputTable;

// The input list draws every input as one or more cells: a four-area input
// has a cell for the whole input and one per area, a two-area input one per
// half, any other input one.
enum InputCellKind : int {
    kCellWhole = 0,      // the whole input (the left half of a two-area input)
    kCellAreaA = 1,      // 1..4: areas A..D of a four-area input
    kCellAreaD = 4,
    kCellRightHalf = 5,  // the right half of a two-area input
    kCellFourKWhole = 9, // the whole of a four-area input
};

// The list holds at most this many cells; inputs beyond them get none.
inline constexpr int kMaxInputCells = 180;

struct InputCell {
    int input = -1; // index in the input table
    int kind = kCellWhole;
    friend bool operator==(const InputCell &, const InputCell &) = default;
};

constexpr bool IsAreaCell(int kind) { return kind >= kCellAreaA && kind <= kCellAreaD; }

// The cells in list order, from the input table as it is now: an input
// without a port record has none. Never more than kMaxInputCells.
std::vector<InputCell> DeriveInputCells(const InputTable &inputs);

// Where each cell lies on the list's canvas (content pixels, before
// scrolling): slots of 280 x 88 four to a row, area cells of 210 x 88 beside
// their input's cell. The rectangles stay until the next layout or clear, so
// a longer earlier list keeps its later cells until the reset.
class InputCellLayout {
public:
    static constexpr EdgeRect kFirstSlot{10, 28, 290, 116};
    static constexpr int kAreaCellWidth = 210;
    static constexpr int kRowGap = 2;

    void Clear();
    // Lays the cells out in table order; the walk ends at the first input
    // without a port record. Returns the last cell laid out (empty when none).
    EdgeRect Layout(const InputTable &inputs);
    // The cell's rectangle; empty for a number outside the list.
    EdgeRect Rect(int cell) const;
    // The largest right and bottom edges of all cells.
    EdgeRect Extent() const;
    // The first of `cellCount` cells containing a content point, -1 none.
    int HitTest(QPoint contentPoint, int cellCount) const;

    // The separator right of the first row: its x.
    int SeparatorX(const InputTable &inputs) const;
    // Where the reference picture stands to the right of; none when the list
    // has no full first row.
    std::optional<EdgeRect> ReferenceRect(const InputTable &inputs) const;

private:
    std::array<EdgeRect, kMaxInputCells> m_rects{};
};

} // namespace slate
