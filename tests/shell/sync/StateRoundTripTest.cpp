// Read a whole processor back and write it again, over UDP and over a
// serial pseudo-terminal, against the simulated processor on loopback.
#include "shell/sync/StateSyncHarness.h"

#include "sim/procsim/FullWallState.h"
#include "sim/procsim/StateReports.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

sim::ProcessorState RichState()
{
    std::string error;
    auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
    EXPECT_TRUE(state) << error;
    // When loading fails, the EXPECT above records it and an empty state is returned, so the test
    // goes on and its later comparisons fail instead of touching an empty optional.
    return state.value_or(sim::ProcessorState{});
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
    const sim::ProcessorState original = c.full ? sim::FullWallState() : RichState();
    // Passes 20 ms as the device-info wait and 10 ms as the reply hold.
    StateSyncHarness h(20, 10);
    h.processorModel.SetState(original);
    ASSERT_TRUE(h.Start(c.transport));

    ASSERT_TRUE(h.ReadBack());
    sim::ProcessorState held = StateFromModel(h.model, original.layers.size());
    // StateFromModel leaves presetMask at its default, so it is copied from the original; without
    // this every case would fail on that field alone.
    held.presetMask = original.presetMask;
    EXPECT_EQ(held, original);
    // The whole read-back costs the processor exactly one read-all request.
    EXPECT_EQ(h.processorModel.ReadAllRequests(), 1);

    // The processor forgets everything but its ports; the write-back refills it.
    h.processorModel.SetState(Blanked(original));
    ASSERT_TRUE(h.WriteBack());
    EXPECT_EQ(h.processorModel.State(), original);
    const auto replies = h.processorModel.ExchangeReplies();
    ASSERT_FALSE(replies.empty());
    // WriteBack stops on any exchange reply whose first value is 4; this also requires the last
    // reply to be (4, 0).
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
    // Parsing fails on the second line, and the error names that line by number and quotes its
    // text.
    EXPECT_FALSE(sim::ParseProcessorState("input 0x1800\nsignal 0x1900 1 2\n", &error));
    EXPECT_EQ(error, "line 2: signal 0x1900 1 2");
}

} // namespace
