/*
 * Tests LayerTable, a fixed set of kLayerCount layer slots indexed by id, and the helpers that
 * normalise a layer's area and mark a record opened. ApplyLayer is the store path: an open record
 * replaces its slot whole, a closed one changes only onOff and source, any area the source's port
 * type lacks is dropped, and a slot listener hears each stored id. GetLayer copies a slot into the
 * first closed one, and CloseAllLayers and InitLayers reset slots to different depths.
 */
#include "device/tables/LayerTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// Three port types with different area tables: FourK keeps areas up to 4, DpHalves only 1, Hdmi
// none above 0.
constexpr std::int32_t kFourK = MakePortId(0, 0, PortType::FourK);
constexpr std::int32_t kTwoArea = MakePortId(1, 0, PortType::DpHalves);
constexpr std::int32_t kHdmi = MakePortId(2, 0, PortType::Hdmi);

// An open record whose values differ from a fresh slot's defaults, so a stored copy shows which
// fields were written.
_LAYER_INFO OpenLayer(int id, std::int32_t source)
{
    _LAYER_INFO layer;
    layer.id = id;
    layer.source = source;
    layer.onOff = 1;
    layer.HS = 100;
    layer.VS = 50;
    layer.HACTIVE = 640;
    layer.VACTIVE = 480;
    layer.ZOOMHACTIVE = 1920;
    layer.ZOOMHS = 960;
    layer.borderOn = 1;
    layer.borderGreen = 200;
    layer.transparency = 40;
    layer.remark = QStringLiteral("left wall");
    layer.remarkHeight = 40;
    return layer;
}

TEST(LayerTable, FreshSlotsAreClosedAndNumbered)
{
    LayerTable table;
    for (int i = 0; i < kLayerCount; ++i) {
        const _LAYER_INFO *slot = table.FindLayer(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->id, i);
        EXPECT_FALSE(slot->isOpen());
        EXPECT_EQ(slot->source, kNoPort);
        // A fresh slot is closed with no source, yet still carries a 1920x1080 active size and
        // 3840 zoom extents.
        EXPECT_EQ(slot->HACTIVE, 1920);
        EXPECT_EQ(slot->VACTIVE, 1080);
        EXPECT_EQ(slot->ZOOMHACTIVE, 3840);
        EXPECT_EQ(slot->ZOOMVACTIVE, 3840);
    }
    EXPECT_EQ(table.FirstClosedSlot(), 0);
}

TEST(LayerTable, IdsOutsideTheTableFindNothing)
{
    LayerTable table;
    // One below the first id, one past the last, and far past the end: each finds nothing, and
    // storing under it changes no slot.
    for (int id : {-1, kLayerCount, 65535}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(table.FindLayer(id), nullptr);
        EXPECT_EQ(table.GetLayer(id), nullptr);
        _LAYER_INFO stray = OpenLayer(id, kHdmi);
        table.ApplyLayer(&stray); // stores nowhere
    }
    table.ApplyLayer(nullptr);
    EXPECT_EQ(table.FirstClosedSlot(), 0);
    for (const auto &slot : table.records())
        EXPECT_FALSE(slot.isOpen());
}

TEST(LayerTable, AnOpenRecordStoresEveryFieldAClosedOneOnlyOnOffAndSource)
{
    LayerTable table;
    std::vector<int> told;
    table.setSlotListener([&](int id) { told.push_back(id); });

    const _LAYER_INFO open = OpenLayer(7, kHdmi);
    table.ApplyLayer(&open);
    EXPECT_EQ(*table.FindLayer(7), open);

    _LAYER_INFO closed;
    closed.id = 7;
    closed.source = kFourK;
    closed.HS = 999;
    // HS 999 on a closed record must not land: only onOff drops to 0 and the source changes, while
    // the open geometry stays.
    table.ApplyLayer(&closed);
    _LAYER_INFO expected = open;
    expected.onOff = 0;
    expected.source = kFourK;
    EXPECT_EQ(*table.FindLayer(7), expected);
    // The listener hears the id once per store, closed records included.
    EXPECT_EQ(told, (std::vector<int>{7, 7}));

    // The record passed may be the slot itself.
    _LAYER_INFO *slot = table.FindLayer(7);
    slot->onOff = 1;
    // The argument aliases the slot it is stored into; the store must still leave it open.
    table.ApplyLayer(slot);
    EXPECT_TRUE(table.FindLayer(7)->isOpen());
}

// Storing a record as opened gives what storing its marked copy gives, for
// a closed record, an open one with an area its source lacks, and the slot
// itself; the listener hears of each once.
TEST(LayerTable, ARecordStoredAsOpenedIsItsMarkedCopy)
{
    // Three inputs: a closed record, a DpHalves record with area 4 beyond its table, and a plain
    // FourK record.
    _LAYER_INFO closed = OpenLayer(3, kHdmi);
    closed.onOff = 0;
    _LAYER_INFO wrongArea = OpenLayer(3, kTwoArea);
    wrongArea.area4k = 4;
    wrongArea.lastRight = 5;
    for (const _LAYER_INFO &record : {closed, wrongArea, OpenLayer(3, kFourK)}) {
        LayerTable marked;
        _LAYER_INFO copy = record;
        // The reference result is MarkLayerOpened on a copy followed by a plain ApplyLayer.
        MarkLayerOpened(copy);
        marked.ApplyLayer(&copy);

        LayerTable table;
        std::vector<int> told;
        table.setSlotListener([&](int id) { told.push_back(id); });
        // ApplyOpenedLayer must reach the same slot in a single store, with a single listener
        // call.
        table.ApplyOpenedLayer(record);
        EXPECT_EQ(*table.FindLayer(3), *marked.FindLayer(3)) << int(record.source);
        EXPECT_TRUE(ReadsAsOpened(*table.FindLayer(3)));
        EXPECT_EQ(told, std::vector<int>{3});

        // The slot itself, as stored.
        _LAYER_INFO *slot = table.FindLayer(3);
        *slot = record;
        // The same result is expected when the argument is the slot itself.
        table.ApplyOpenedLayer(*slot);
        EXPECT_EQ(*table.FindLayer(3), *marked.FindLayer(3)) << int(record.source);
    }
}

TEST(LayerTable, StoredAreasStayInsideTheSourcesAreaTable)
{
    struct Case {
        std::int32_t source;
        int area;
        int stored;
    };
    // FourK keeps 0 and 4 but turns 5, 15 and 255 into 0; DpHalves keeps 1 but drops 2 and 255;
    // Hdmi and no port drop every area shown.
    const Case cases[] = {
        {kFourK, 0, 0}, {kFourK, 4, 4}, {kFourK, 5, 0}, {kFourK, 15, 0}, {kFourK, 255, 0},
        {kTwoArea, 1, 1}, {kTwoArea, 2, 0}, {kTwoArea, 255, 0},
        {kHdmi, 1, 0}, {kHdmi, 15, 0}, {kNoPort, 3, 0},
    };
    LayerTable table;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.source << " area " << std::dec << c.area);
        EXPECT_EQ(NormalisedLayerArea(c.source, c.area), c.stored);
        _LAYER_INFO layer = OpenLayer(3, c.source);
        // area4k is a byte, so 255 is its top value.
        layer.area4k = std::uint8_t(c.area);
        table.ApplyLayer(&layer);
        EXPECT_EQ(table.FindLayer(3)->area4k, c.stored);
    }

    // A closed record that changes the source drops an area the new one lacks.
    _LAYER_INFO layer = OpenLayer(4, kFourK);
    layer.area4k = 3;
    table.ApplyLayer(&layer);
    _LAYER_INFO closed;
    closed.id = 4;
    closed.source = kTwoArea;
    // The closed record carries no area of its own, yet the stored area 3 is dropped because
    // DpHalves lacks it.
    table.ApplyLayer(&closed);
    EXPECT_EQ(table.FindLayer(4)->area4k, 0);
}

TEST(LayerTable, GetLayerCopiesIntoTheFirstClosedSlot)
{
    LayerTable table;
    // Slots 0, 1 and 3 open, so slot 2 is the first closed one and takes the copy under its own
    // id.
    for (int id : {0, 1, 3}) {
        const _LAYER_INFO open = OpenLayer(id, kHdmi);
        table.ApplyLayer(&open);
    }
    _LAYER_INFO *copy = table.GetLayer(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 2);
    _LAYER_INFO expected = *table.FindLayer(1);
    expected.id = 2;
    EXPECT_EQ(*copy, expected);

    // Copying a closed slot stores only its source.
    table.FindLayer(10)->source = kFourK;
    copy = table.GetLayer(10);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, 4);
    EXPECT_EQ(copy->source, kFourK);
    EXPECT_FALSE(copy->isOpen());

    // With every slot open there is no closed one: FirstClosedSlot gives -1 and GetLayer returns
    // null.
    for (auto &slot : table.records())
        slot.onOff = 1;
    EXPECT_EQ(table.FirstClosedSlot(), -1);
    EXPECT_EQ(table.GetLayer(0), nullptr);
}

TEST(LayerTable, CloseAllKeepsSourceBorderAreaAndRemark)
{
    LayerTable table;
    _LAYER_INFO open = OpenLayer(5, kFourK);
    open.area4k = 2;
    table.ApplyLayer(&open);
    table.CloseAllLayers();

    const _LAYER_INFO &slot = *table.FindLayer(5);
    EXPECT_FALSE(slot.isOpen());
    // Closing zeroes the position and resets sizes to the fresh 1920 and 3840 defaults, but keeps
    // source, area, border, transparency and remark.
    EXPECT_EQ(slot.HS, 0);
    EXPECT_EQ(slot.HACTIVE, 1920);
    EXPECT_EQ(slot.ZOOMHACTIVE, 3840);
    EXPECT_EQ(slot.ZOOMHS, 0);
    EXPECT_EQ(slot.source, kFourK);
    EXPECT_EQ(slot.area4k, 2);
    EXPECT_EQ(slot.borderGreen, 200);
    EXPECT_EQ(slot.transparency, 40);
    EXPECT_EQ(slot.remark, QStringLiteral("left wall"));

    // InitLayers also resets source and transparency, yet the remark still survives.
    table.InitLayers();
    EXPECT_EQ(table.FindLayer(5)->source, kNoPort);
    EXPECT_EQ(table.FindLayer(5)->transparency, 0);
    EXPECT_EQ(table.FindLayer(5)->remark, QStringLiteral("left wall"));
    EXPECT_EQ(table.FindLayer(5)->area4k, 0); // no source, no area
}

} // namespace
