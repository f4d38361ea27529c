/*
 * Turns the input table into the list's cells and places them on the list's canvas.
 * DeriveInputCells gives each input with a port record its cells in table order: a four-area input
 * its whole cell then areas A..D, a two-area input two halves, any other input one.
 * InputCellLayout::Layout walks the table again, counting row places with PositionsOf so that an
 * input never straddles the end of a row, and writes rectangles into m_rects. Rect, Extent,
 * HitTest, SeparatorX and ReferenceRect read those rectangles, which stay until Clear or the next
 * Layout.
 */
#include "inputs/InputCells.h"

#include "device/tables/InputTable.h"

#include <algorithm>

namespace slate {

namespace {

// An input without a port record counts as type 0 and falls into the default cases.
std::uint16_t TypeOfInput(const _INPUT_INFO &input) { return input.port ? PortTypeMaskOf(input.port->id) : 0; }

constexpr int kSlotsPerRow = 4;

// The places of a row an input takes: its area cells fill a row, an Ethernet
// input stands two to a row.
int PositionsOf(const _INPUT_INFO &input)
{
    switch (TypeOfInput(input)) {
    case PortType::FourK: return 4;
    case PortType::DpHalves:
    case PortType::Ethernet: return 2;
    default: return 1;
    }
}

EdgeRect NextSlot(const EdgeRect &slot)
{
    const int width = InputCellLayout::kFirstSlot.width();
    // The next slot starts one pixel right of this one with the first slot's width, so 10..290 is
    // followed by 291..571.
    return {slot.right + 1, slot.top, slot.right + 1 + width, slot.bottom};
}

} // namespace

std::vector<InputCell> DeriveInputCells(const InputTable &inputs)
{
    std::vector<InputCell> cells;
    const auto add = [&cells](int input, int kind) {
        // Cells past kMaxInputCells are dropped, so a four-area input near the limit may get only
        // some of its five cells.
        if (int(cells.size()) < kMaxInputCells)
            cells.push_back({input, kind});
    };
    for (int n = 0; n < int(inputs.count()) && int(cells.size()) < kMaxInputCells; ++n) {
        const _INPUT_INFO &input = *inputs.at(n);
        if (!input.port)
            continue;
        switch (TypeOfInput(input)) {
        case PortType::FourK:
            add(n, kCellFourKWhole);
            for (int area = kCellAreaA; area <= kCellAreaD; ++area)
                add(n, area);
            break;
        case PortType::DpHalves:
            add(n, kCellWhole);
            add(n, kCellRightHalf);
            break;
        default: add(n, kCellWhole); break;
        }
    }
    return cells;
}

void InputCellLayout::Clear() { m_rects.fill(EdgeRect{}); }

EdgeRect InputCellLayout::Layout(const InputTable &inputs)
{
    EdgeRect pen = kFirstSlot;
    EdgeRect last;
    int positions = 0;
    int cell = 0;
    // Each rectangle goes to the next cell number and becomes the result; past kMaxInputCells
    // rectangles are dropped.
    const auto place = [&](const EdgeRect &rect) {
        if (cell >= kMaxInputCells)
            return;
        m_rects[std::size_t(cell++)] = rect;
        last = rect;
    };
    const auto nextRow = [&] {
        // A new row starts kRowGap below the pen at the first slot's x, so a row at 28..116 is
        // followed by one at 118..206.
        const int top = pen.bottom + kRowGap;
        pen = {kFirstSlot.left, top, kFirstSlot.right, top + kFirstSlot.height()};
    };
    for (const _INPUT_INFO &input : inputs.entries()) {
        if (!input.port || cell >= kMaxInputCells)
            break;
        // An input whose cells do not fit in what is left of the row starts
        // the next one, so no cell lies over another.
        const int used = positions % kSlotsPerRow;
        // For example, after three one-place inputs used is 3; an Ethernet input needs 2 places,
        // so positions jumps to 4 and a new row starts.
        if (used != 0 && used + PositionsOf(input) > kSlotsPerRow) {
            positions += kSlotsPerRow - used;
            nextRow();
        }
        const EdgeRect main = pen;
        place(main);
        pen = NextSlot(pen);
        switch (TypeOfInput(input)) {
        case PortType::FourK: {
            // The area cells follow the main cell, 210 wide and one pixel apart: a main cell at
            // 10..290 gives areas at 291..501, 502..712 and so on. A four-area input takes 4
            // places, so it always fills a row of its own.
            EdgeRect area{main.right + 1, main.top, main.right + 1 + kAreaCellWidth, main.bottom};
            for (int k = 0; k < 4; ++k) {
                place(area);
                area = {area.right + 1, area.top, area.right + 1 + kAreaCellWidth, area.bottom};
            }
            break;
        }
        case PortType::DpHalves:
            // The right half of a two-area input takes the next slot; an Ethernet input also
            // counts 2 places but gets only the one slot.
            place(pen);
            pen = NextSlot(pen);
            break;
        default: break;
        }
        positions += PositionsOf(input);
        if (positions % kSlotsPerRow == 0)
            nextRow();
    }
    return last;
}

EdgeRect InputCellLayout::Rect(int cell) const
{
    return cell >= 0 && cell < kMaxInputCells ? m_rects[std::size_t(cell)] : EdgeRect{};
}

EdgeRect InputCellLayout::Extent() const
{
    EdgeRect extent;
    for (const EdgeRect &r : m_rects) {
        // Only right and bottom grow, from the default rectangle, so left and top stay as default;
        // empty rectangles of unused cells do not shrink the result.
        extent.right = std::max(extent.right, r.right);
        extent.bottom = std::max(extent.bottom, r.bottom);
    }
    return extent;
}

int InputCellLayout::HitTest(QPoint contentPoint, int cellCount) const
{
    // Cells at or past cellCount are skipped, so rectangles left over from a longer earlier list
    // are never hit.
    for (int cell = 0; cell < std::min(cellCount, kMaxInputCells); ++cell)
        if (m_rects[std::size_t(cell)].contains(contentPoint))
            return cell;
    return -1;
}

int InputCellLayout::SeparatorX(const InputTable &inputs) const
{
    const _INPUT_INFO *first = inputs.at(0);
    const std::uint16_t type = first ? TypeOfInput(*first) : 0;
    // When the first input is four-area, the first row ends at its area D cell, cell 4; otherwise
    // it ends at cell 3, with the separator two pixels to the right.
    if (type == PortType::FourK)
        return Rect(4).right + 2;
    if (type == PortType::Ethernet)
        return Rect(1).right + 2 * Rect(0).width() + 2;
    return Rect(3).right + 2;
}

std::optional<EdgeRect> InputCellLayout::ReferenceRect(const InputTable &inputs) const
{
    const _INPUT_INFO *first = inputs.at(0);
    if (!first || !first->port)
        return std::nullopt;
    EdgeRect reference;
    switch (TypeOfInput(*first)) {
    case PortType::FourK: reference = Rect(4); break;
    case PortType::Ethernet: {
        // The reference rectangle starts one slot width past cell 1's right edge and takes cell
        // 2's top and bottom.
        const int left = Rect(1).right + Rect(0).width();
        reference = {left, Rect(2).top, left + Rect(0).width(), Rect(2).bottom};
        break;
    }
    default: reference = Rect(3); break;
    }
    // An empty rectangle, as for a cell not yet laid out, gives no reference.
    if (reference.isEmpty())
        return std::nullopt;
    return reference;
}

} // namespace slate
