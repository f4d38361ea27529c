// Restacking layers: the records move with all their fields, ids are
// renumbered, and a selected layer is followed to its new slot.
#include "device/tables/LayerOrder.h"
#include "device/tables/LayerTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// Each slot's source names the slot it started in.
LayerTable Marked()
{
    // Slot 5 gets source 0x1005, and StartSlots subtracts the same offset to get 5 back, so every
    // record can be traced to its starting slot after a move.
    LayerTable table;
    for (auto &slot : table.records())
        slot.source = 0x1000 + slot.id;
    return table;
}

// Reads slots 0..count-1 by id through FindLayer, dereferencing without a null check, so count
// must stay within the table; {0, 1, 5, ...} means slot 2 now holds the record that began in slot
// 5.
std::vector<int> StartSlots(const LayerTable &table, int count)
{
    std::vector<int> out;
    for (int k = 0; k < count; ++k)
        out.push_back(table.FindLayer(k)->source - 0x1000);
    return out;
}

} // namespace

TEST(LayerOrder, RecordsMoveAndTheOnesBetweenShift)
{
    struct Case {
        int from, to;
        std::vector<int> firstSlots; // start slot of the record now in slots 0..6
    };
    // Moving 5 to 2 puts record 5 in slot 2 and shifts 2, 3 and 4 down to 3, 4 and 5, while slot 6
    // keeps its own; a move onto its own slot changes nothing, and 0 to 6 rotates the first seven.
    const Case cases[] = {
        {5, 2, {0, 1, 5, 2, 3, 4, 6}},
        {2, 5, {0, 1, 3, 4, 5, 2, 6}},
        {3, 3, {0, 1, 2, 3, 4, 5, 6}},
        {0, 6, {1, 2, 3, 4, 5, 6, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        LayerTable table = Marked();
        ASSERT_TRUE(MoveLayerRecords(table, c.from, c.to));
        EXPECT_EQ(StartSlots(table, 7), c.firstSlots);
        // Ids are renumbered to match their new slots across all kLayerCount records, not only the
        // span that moved.
        for (int k = 0; k < kLayerCount; ++k)
            ASSERT_EQ(table.FindLayer(k)->id, k);
        // Slot 431 lies beyond every move in the cases, so its record must stay in place.
        EXPECT_EQ(table.FindLayer(431)->source, 0x1000 + 431);
    }
}

TEST(LayerOrder, AMovedLayerKeepsEveryField)
{
    LayerTable table = Marked();
    _LAYER_INFO *layer = table.FindLayer(300);
    layer->onOff = 1;
    layer->borderOn = 1;
    layer->borderRed = 200;
    layer->HS = -40;
    layer->remark = QStringLiteral("stage");
    // The copy is taken before the move, so the id is the only field expected to differ once the
    // record lands in slot 10.
    _LAYER_INFO expected = *layer;
    ASSERT_TRUE(MoveLayerRecords(table, 300, 10));
    expected.id = 10;
    EXPECT_EQ(*table.FindLayer(10), expected);
}

TEST(LayerOrder, SlotsOutsideTheTableMoveNothing)
{
    // -1 and 432 fall outside the table on either side; the move returns false and the first seven
    // slots keep their order.
    for (auto [from, to] : {std::pair{-1, 3}, {3, 432}, {432, 0}}) {
        LayerTable table = Marked();
        EXPECT_FALSE(MoveLayerRecords(table, from, to));
        EXPECT_EQ(StartSlots(table, 7), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    }
}

TEST(LayerOrder, TheSelectionFollowsItsLayer)
{
    struct Case {
        int selected, from, to, after;
    };
    // For {2, 5, 2, 3}, moving 5 to 2 shifts the selected layer 2 down to 3, and for {5, 2, 5, 4},
    // moving 2 to 5 lifts 5 up to 4; the moved layer follows to its target, while no selection
    // (-1), selections outside the span, and a move from -1 leave the id unchanged.
    const Case cases[] = {
        {5, 5, 2, 2}, {2, 5, 2, 3}, {4, 5, 2, 5}, {1, 5, 2, 1}, {6, 5, 2, 6},
        {2, 2, 5, 5}, {5, 2, 5, 4}, {3, 2, 5, 2}, {-1, 2, 5, -1}, {7, 7, 7, 7}, {3, -1, 5, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayerIdAfterMove(c.selected, c.from, c.to), c.after)
            << c.selected << " " << c.from << "->" << c.to;
}

TEST(LayerOrder, RowsAbove255TakeTwoBytes)
{
    // Row 300 is 0x012C, written low byte first as 0x2C, 0x01, and target 5 follows in the same
    // two-byte form; every byte after the first four is 0x55.
    const auto p = MoveLayerOrderParams(300, 5);
    EXPECT_EQ(p[0], 0x2C);
    EXPECT_EQ(p[1], 0x01);
    EXPECT_EQ(p[2], 5);
    EXPECT_EQ(p[3], 0);
    for (std::size_t i = 4; i < p.size(); ++i)
        EXPECT_EQ(p[i], 0x55);
}
