#pragma once

// A link on 127.0.0.1 talking to a simulated processor on 127.0.0.2, and the
// processor's view of a layer record.
#include "device/link/CFXSocket.h"
#include "device/protocol/LayerWindowCommand.h"
#include "device/tables/LayerTable.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace slate::test {

using namespace std::chrono_literals;

struct LayerLoopback : testing::Test {
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel model;
    sim::ProcessorSimulator processor{"127.0.0.2"};
    std::unique_ptr<CFXSocket> link;

    void SetUp() override
    {
        model.Install(processor);
        ASSERT_TRUE(processor.Start());
        link = sim::ConnectedLinkTo(processor);
        ASSERT_TRUE(link);
    }

    bool WaitAcknowledged(std::uint64_t count) { return sim::WaitAcknowledged(*link, count); }

    // What the processor should hold for a record, in its own terms.
    static sim::SimLayer Stored(const _LAYER_INFO &l, std::uint8_t area)
    {
        sim::SimLayer s;
        s.on = l.onOff & 0x0F;
        s.source = l.sourcePort();
        s.zoomLeft = l.ZOOMHS;
        s.zoomTop = l.ZOOMVS;
        s.zoomWidth = l.ZOOMHACTIVE;
        s.zoomHeight = l.ZOOMVACTIVE;
        s.left = l.HS;
        s.top = l.VS;
        s.width = l.HACTIVE;
        s.height = l.VACTIVE;
        s.transparency = std::uint8_t(l.transparency);
        s.area = area;
        s.border = l.borderOn != 0;
        s.borderColour = PackLayerBorderColour(l.borderRed, l.borderGreen, l.borderBlue);
        return s;
    }
};

inline _LAYER_INFO Layer(int id, std::int32_t source, int left, int top, int width, int height)
{
    _LAYER_INFO l;
    l.id = id;
    l.source = source;
    l.onOff = 1;
    l.HS = left;
    l.VS = top;
    l.HACTIVE = width;
    l.VACTIVE = height;
    return l;
}

// Every slot of the table as the processor holds it: open slots field by
// field, closed ones only as closed.
inline void ExpectProcessorHolds(const sim::ProcessorModel &model, const LayerTable &table)
{
    const auto state = model.State();
    for (const _LAYER_INFO &layer : table.records()) {
        const sim::SimLayer &held = state.layers[std::size_t(layer.id)];
        if (layer.isOpen())
            EXPECT_EQ(held, LayerLoopback::Stored(layer, NormalisedLayerArea(layer.source, layer.area4k)))
                << "layer " << layer.id;
        else
            EXPECT_EQ(held.on, 0) << "layer " << layer.id;
    }
}

} // namespace slate::test
