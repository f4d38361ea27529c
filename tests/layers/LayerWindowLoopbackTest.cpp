// Layer windows sent over UDP on loopback reach the simulated processor's
// layer slots field by field.
#include "device/tables/LayerOrder.h"
#include "layers/LayerLoopbackFixture.h"

using namespace slate;
using namespace slate::test;

TEST_F(LayerLoopback, TheProcessorStoresEachSentLayer)
{
    // Each record is paired with the area the processor is expected to hold. Stored builds the
    // expected slot from both.
    std::vector<std::pair<_LAYER_INFO, std::uint8_t>> sent; // record, area the processor should hold
    sent.push_back({Layer(0, 0x6000, 0, 0, 3840, 2160), 0});
    for (int quarter = 1; quarter <= 4; ++quarter) {
        // Quarters 1 to 4 form a 2 x 2 grid: quarter 2 sits at (1920, 0) and quarter 3 at (0,
        // 1080).
        auto l = Layer(quarter, 0x6000, (quarter - 1) % 2 * 1920, (quarter - 1) / 2 * 1080, 1920, 1080);
        l.area4k = std::uint8_t(quarter);
        sent.push_back({l, std::uint8_t(quarter)});
    }
    for (int half = 0; half < 2; ++half) {
        // The halves of port 0x6801 are placed at left −50 and 910, both at top −20, so negative
        // positions must survive the trip.
        auto l = Layer(5 + half, 0x6801, half * 960 - 50, -20, 960, 1080);
        l.area4k = std::uint8_t(half);
        sent.push_back({l, std::uint8_t(half)});
    }
    auto zoomed = Layer(7, 0x1802, 100, 200, 1280, 720);
    zoomed.ZOOMHS = 960;
    zoomed.ZOOMVS = 480;
    zoomed.ZOOMHACTIVE = 1920;
    zoomed.ZOOMVACTIVE = 2880;
    sent.push_back({zoomed, 0});
    auto bordered = Layer(300, 0x1000, 10, 10, 500, 400);
    bordered.borderOn = 1;
    bordered.borderRed = 255;
    bordered.borderBlue = 255;
    bordered.transparency = 200;
    sent.push_back({bordered, 0});
    auto badArea = Layer(431, 0x6000, 0, 0, 1920, 1080);
    // Area 15 does not exist on a four-area source, so the pair expects the processor to hold area
    // 0.
    badArea.area4k = 15;
    sent.push_back({badArea, 0});

    // false means no scene is being previewed. With true, nothing is sent, as
    // NothingGoesWhileASceneIsPreviewedOrWithoutARecord shows.
    for (const auto &[layer, area] : sent)
        SendLayerWindow(link.get(), &layer, false);
    // The state is read only after one acknowledgement per record, so every window has been
    // applied.
    ASSERT_TRUE(WaitAcknowledged(sent.size()));

    const auto state = model.State();
    for (const auto &[layer, area] : sent)
        EXPECT_EQ(state.layers[std::size_t(layer.id)], Stored(layer, area)) << "layer " << layer.id;
}

TEST_F(LayerLoopback, AClosedLayerReachesTheProcessorClosed)
{
    auto layer = Layer(12, 0x1000, 5, 5, 640, 480);
    SendLayerWindow(link.get(), &layer, false);
    // The same slot is sent again closed. The processor must switch it off and keep source 0x1000.
    layer.onOff = 0;
    SendLayerWindow(link.get(), &layer, false);
    ASSERT_TRUE(WaitAcknowledged(2));
    EXPECT_EQ(model.State().layers[12].on, 0);
    EXPECT_EQ(model.State().layers[12].source, 0x1000);
}

TEST_F(LayerLoopback, NothingGoesWhileASceneIsPreviewedOrWithoutARecord)
{
    auto layer = Layer(3, 0x1000, 0, 0, 640, 480);
    // None of the three calls may queue a frame: one previews a scene, one has no record and one
    // has no link.
    SendLayerWindow(link.get(), &layer, true);
    SendLayerWindow(link.get(), nullptr, false);
    SendLayerWindow(nullptr, &layer, false);
    EXPECT_EQ(link->PendingCommands(), 0);
    EXPECT_EQ(link->QueueCounters().acknowledgedCommands, 0u);
    EXPECT_EQ(model.State().layers[3], sim::SimLayer{});
}

TEST_F(LayerLoopback, OneSourceForEveryOpenLayer)
{
    const auto open = Layer(1, 0x1000, 0, 0, 640, 480);
    SendLayerWindow(link.get(), &open, false);
    // Only layer 1 is open, so only it takes port 0x6000 area 2. Slot 0 was never sent and stays
    // kNoPort.
    link->SendCommand(CMD_SET_SOURCE_ALL_LAYERS, SourceAllLayersParams(0x6000, 2));
    ASSERT_TRUE(WaitAcknowledged(2));
    const auto state = model.State();
    EXPECT_EQ(state.layers[1].source, 0x6000);
    EXPECT_EQ(state.layers[1].area, 2);
    EXPECT_EQ(state.layers[0].source, kNoPort); // closed: untouched
}

TEST_F(LayerLoopback, TheProcessorRestacksLikeTheTable)
{
    LayerTable table;
    for (int id : {2, 5}) {
        _LAYER_INFO *l = table.FindLayer(id);
        l->onOff = 1;
        l->source = 0x1000 + id;
        SendLayerWindow(link.get(), l, false);
    }
    // The move is sent to the processor and applied to the local table, and afterwards slots 0 to
    // 6 must agree. Layers 2 and 5 start with sources 0x1002 and 0x1005. After moving 5 to 2, slot
    // 2 holds 0x1005 and slot 3 holds 0x1002, one place down.
    link->SendCommand(CMD_MOVE_LAYER_ORDER, MoveLayerOrderParams(5, 2));
    ASSERT_TRUE(MoveLayerRecords(table, 5, 2));
    // Three acknowledgements: the two windows and the move.
    ASSERT_TRUE(WaitAcknowledged(3));
    const auto state = model.State();
    for (int id = 0; id < 7; ++id) {
        EXPECT_EQ(state.layers[std::size_t(id)].on, table.FindLayer(id)->onOff) << id;
        if (table.FindLayer(id)->isOpen()) {
            EXPECT_EQ(state.layers[std::size_t(id)].source, table.FindLayer(id)->sourcePort()) << id;
        }
    }
    EXPECT_EQ(state.layers[2].source, 0x1005);
    EXPECT_EQ(state.layers[3].source, 0x1002);
}
