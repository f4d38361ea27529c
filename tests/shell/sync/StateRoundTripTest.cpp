// Read a whole processor back and write it again, over UDP and over a
// serial pseudo-terminal, against the simulated processor on loopback.
#include "shell/sync/StateSyncHarness.h"

#include "sim/procsim/StateReports.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

sim::ProcessorState RichState()
{
    std::string error;
    auto state = sim::LoadProcessorState(SLATE_SIM_STATES "/rich.state", &error);
    EXPECT_TRUE(state) << error;
    return state.value_or(sim::ProcessorState{});
}

// 432 open layers on 72 outputs with screens.
sim::ProcessorState FullState()
{
    sim::ProcessorState s;
    for (int i = 0; i < 8; ++i) {
        sim::SimInput in;
        in.id = MakePortId(i, 0, i == 7 ? PortType::FourK : PortType::Hdmi);
        in.signal = sim::SimSignal{1920, 1080, 0, 0, 1920, 1080, 128, 128, 128, 8, 128, 128, 128, 0, 0, 0, 0};
        s.inputs.push_back(in);
    }
    for (int i = 0; i < 72; ++i) {
        sim::SimOutput out;
        out.id = MakePortId(i % 8, i / 8, 0);
        sim::SimScreen screen;
        screen.mosaicLeft = 1920 * (i % 8);
        screen.mosaicTop = 1080 * (i / 8);
        out.screen = screen;
        s.outputs.push_back(out);
    }
    for (int id = 0; id < kLayerCount; ++id) {
        sim::SimLayer &l = s.layers[std::size_t(id)];
        l.on = 1;
        l.source = s.inputs[std::size_t(id % 8)].id;
        l.area = std::uint8_t(id % 8 == 7 ? id % 5 : 0);
        l.left = 100 * (id % 40);
        l.top = 50 * (id / 40);
        l.width = 640;
        l.height = 360;
        l.transparency = std::uint8_t(id % 256);
    }
    for (int g = 0; g < 8; ++g)
        for (int b = 0; b < kLayerGroupMaskBytes; ++b)
            s.groups[std::size_t(g)][std::size_t(b)] = std::uint8_t(b % 8 == g ? 0xFF : 0);
    return s;
}

struct RoundTripCase {
    const char *name;
    Transport transport;
    bool full;
};

class StateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(StateRoundTrip, ReadBackHoldsTheProcessorAndWriteBackRestoresIt)
{
    const RoundTripCase c = GetParam();
    const sim::ProcessorState original = c.full ? FullState() : RichState();
    StateSyncHarness h(20, 10);
    h.processorModel.SetState(original);
    ASSERT_TRUE(h.Start(c.transport));

    ASSERT_TRUE(h.ReadBack());
    sim::ProcessorState held = StateFromModel(h.model, original.layers.size());
    held.presetMask = original.presetMask;
    EXPECT_EQ(held, original);
    EXPECT_EQ(h.processorModel.ReadAllRequests(), 1);

    // The processor forgets everything but its ports; the write-back refills it.
    h.processorModel.SetState(Blanked(original));
    ASSERT_TRUE(h.WriteBack());
    EXPECT_EQ(h.processorModel.State(), original);
    const auto replies = h.processorModel.ExchangeReplies();
    ASSERT_FALSE(replies.empty());
    EXPECT_EQ(replies.back(), (std::pair<int, int>{4, 0}));
}

INSTANTIATE_TEST_SUITE_P(Transports, StateRoundTrip,
                         ::testing::Values(RoundTripCase{"RichOverUdp", Transport::Udp, false},
                                           RoundTripCase{"RichOverSerial", Transport::Serial, false},
                                           RoundTripCase{"FullOverUdp", Transport::Udp, true},
                                           RoundTripCase{"FullOverSerial", Transport::Serial, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProcessorStateFixture, EveryLineIsRead)
{
    const sim::ProcessorState state = RichState();
    EXPECT_EQ(state.inputs.size(), 8u);
    EXPECT_EQ(state.outputs.size(), 4u);
    EXPECT_EQ(state.multiPreviewOutputs(), 1);
    int open = 0;
    for (const auto &l : state.layers)
        open += l.on;
    EXPECT_EQ(open, 40);
    std::string error;
    EXPECT_FALSE(sim::ParseProcessorState("input 0x1800\nsignal 0x1900 1 2\n", &error));
    EXPECT_EQ(error, "line 2: signal 0x1900 1 2");
}

} // namespace
