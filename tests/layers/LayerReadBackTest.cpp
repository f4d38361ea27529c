// After editing through the panel, the processor's layers read back through
// the reply decoder agree with the layer table.
#include "device/protocol/LayerReplies.h"
#include "device/protocol/ReplyDecoder.h"
#include "layers/LayerPanelFixture.h"
#include "layers/LayerRowTexts.h"
#include "sim/procsim/StateReports.h"

#include <variant>

using namespace slate;
using namespace slate::test;

namespace {

// Collects the layer records the simulated processor would report. Each report frame built from
// the model's state is decoded, and only replies holding a LayerReply are kept, in report order.
std::vector<_LAYER_INFO> ReadBackLayers(const sim::ProcessorModel &model)
{
    std::vector<_LAYER_INFO> layers;
    for (const CommandFrame &frame : sim::ReadAllReports(model.State()))
        for (const DeliveredReply &reply : DecodeReply(frame))
            if (const auto *layer = std::get_if<LayerReply>(&reply.record))
                layers.push_back(layer->layer);
    return layers;
}

TEST_F(LayerPanelTest, AReadBackAgreesWithTheTable)
{
    // Each drop on the canvas must open exactly one layer, which the call's return of 1 confirms.
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas({40, 40}), 0), 1);
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1801, OnCanvas({300, 200}), 0), 1);
    Type(1, kLayerColLeft, QStringLiteral("-16"));
    Type(1, kLayerColTransparency, QStringLiteral("90"));
    // The list value is the port times ten plus the area, so this picks port 0x6000 with area 4.
    panel->OnListSourceSelect(0x6000u * 10 + 4, 0);
    panel->DropRowOnList(1, 0);
    ExpectInStep(6);

    const std::vector<_LAYER_INFO> read = ReadBackLayers(model);
    // One record per layer slot, kLayerCount in all, so a missing or doubled report fails here
    // before any field is compared.
    ASSERT_EQ(read.size(), std::size_t(kLayerCount));
    for (const _LAYER_INFO &back : read) {
        // The pointer is dereferenced without a check, so every id the processor reports must
        // exist in the table.
        const _LAYER_INFO &mine = *table.FindLayer(back.id);
        SCOPED_TRACE(back.id);
        EXPECT_EQ(back.isOpen(), mine.isOpen());
        // Closed layers are compared only on their open state. Their source, window, zoom and
        // transparency are left unchecked.
        if (!mine.isOpen())
            continue;
        EXPECT_EQ(back.sourcePort(), mine.sourcePort());
        EXPECT_EQ(back.area4k, mine.area4k);
        EXPECT_EQ(std::tie(back.HS, back.VS, back.HACTIVE, back.VACTIVE),
                  std::tie(mine.HS, mine.VS, mine.HACTIVE, mine.VACTIVE));
        EXPECT_EQ(std::tie(back.ZOOMHS, back.ZOOMVS, back.ZOOMHACTIVE, back.ZOOMVACTIVE),
                  std::tie(mine.ZOOMHS, mine.ZOOMVS, mine.ZOOMHACTIVE, mine.ZOOMVACTIVE));
        EXPECT_EQ(back.transparency, mine.transparency);
    }
}

} // namespace
