/*
 * Reorders layer slots: it builds the move command's parameters, moves the records in the table,
 * and maps any layer id to the slot that same move leaves its record in.
 */
#include "device/tables/LayerOrder.h"

#include "device/tables/LayerTable.h"

#include <algorithm>

namespace slate {

CommandFrame::Params MoveLayerOrderParams(int from, int to)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Each index goes out as two bytes, low byte first: 300 becomes 0x2C, 0x01.
    p[0] = std::uint8_t(from);
    p[1] = std::uint8_t(from >> 8);
    p[2] = std::uint8_t(to);
    p[3] = std::uint8_t(to >> 8);
    return p;
}

bool MoveLayerRecords(LayerTable &table, int from, int to)
{
    // Both slots are checked before anything moves, so a failed call leaves the table as it was.
    if (!table.FindLayer(from) || !table.FindLayer(to))
        return false;
    auto records = table.records();
    const auto a = records.begin() + from;
    const auto b = records.begin() + to;
    // Moving 2 to 5 rotates slots 2..5 left: the old 3, 4 and 5 land in 2, 3 and 4, and the old 2
    // lands in 5. Moving 5 to 2 rotates the same range right.
    if (to > from)
        std::rotate(a, a + 1, b + 1);
    else if (to < from)
        std::rotate(b, a, a + 1);
    // The rotated records still carry their old ids, so every slot is renumbered.
    for (int k = 0; k < kLayerCount; ++k)
        records[std::size_t(k)].id = k;
    return true;
}

int LayerIdAfterMove(int id, int from, int to)
{
    // Any value out of range, -1 included, comes back unchanged.
    if (id < 0 || id >= kLayerCount || from < 0 || from >= kLayerCount || to < 0 || to >= kLayerCount)
        return id;
    if (id == from)
        return to;
    // From 2 to 5: ids 3, 4 and 5 become 2, 3 and 4.
    if (from < to && id > from && id <= to)
        return id - 1;
    if (to < from && id >= to && id < from)
        return id + 1;
    return id;
}

} // namespace slate
