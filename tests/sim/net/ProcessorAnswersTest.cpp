// What the simulated processor answers over real UDP on loopback where the
// program waits for it: the end of an output download, and a preset recall,
// which reports the recalled state before its job is done.
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyDecoder.h"
#include "device/protocol/ReplyIds.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace slate;
using slate::testing_support::RecordingLink;
using sim::ProcessorSimulator;
using namespace std::chrono_literals;

namespace {

constexpr auto kAnswerLimit = 10s;

struct ProcessorAnswers : RecordingLink {
    sim::ProcessorModel model; // outlives the simulator, whose thread writes into it
    ProcessorSimulator processor{"127.0.0.2"};

    void StartWith(const sim::ProcessorState &state)
    {
        model.SetState(state);
        model.Install(processor);
        ASSERT_TRUE(processor.Start());
        LinkSettings s;
        s.commandPort = 0;
        s.searchPort = 0;
        s.processorPort = processor.Port();
        s.broadcastAddress = QStringLiteral("127.0.0.2");
        s.queueSpacingMs = 5;
        MakeLink(s, [](const CommandFrame &f) { return DecodeReply(f); });
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    void TearDown() override
    {
        RecordingLink::TearDown();
        processor.Stop();
    }

    void Send(std::uint16_t id, std::initializer_list<std::uint8_t> first)
    {
        CommandFrame::Params p = CommandFrame::blankParams();
        std::copy(first.begin(), first.end(), p.begin());
        link->SendCommand(id, p);
    }

    // The replies decoded since `from`, acknowledgements and state polls left out.
    std::vector<CommandFrame> RepliesFrom(std::size_t from)
    {
        std::lock_guard l(lock);
        std::vector<CommandFrame> out;
        for (std::size_t i = from; i < decoded.size(); ++i)
            if (decoded[i].id() != RPL_ACK && decoded[i].id() != RPL_DEVICE_STATE)
                out.push_back(decoded[i]);
        return out;
    }

    // Waits for a reply of `id` after `from`; the replies up to it.
    std::vector<CommandFrame> RepliesUpTo(std::size_t from, std::uint16_t id)
    {
        std::vector<CommandFrame> got;
        const bool seen = ProcessorSimulator::WaitFor(
            [&] {
                got = RepliesFrom(from);
                return std::any_of(got.begin(), got.end(), [id](const CommandFrame &f) { return f.id() == id; });
            },
            kAnswerLimit);
        EXPECT_TRUE(seen) << "no reply 0x" << std::hex << id;
        return got;
    }
};

sim::ProcessorState WallOf(int screens, std::vector<int> openLayers)
{
    sim::ProcessorState state;
    state.inputs.push_back(sim::SimInput{MakePortId(0, 0, 0x1800)});
    for (int i = 0; i < screens; ++i) {
        sim::SimScreen screen;
        screen.mosaicLeft = 1920 * i;
        state.outputs.push_back(sim::SimOutput{MakePortId(std::uint8_t(i), 0, 0), screen, std::nullopt});
    }
    for (int id : openLayers) {
        sim::SimLayer &layer = state.layers[std::size_t(id)];
        layer.on = 1;
        layer.source = state.inputs[0].id;
        layer.left = 100 * id;
    }
    return state;
}

TEST_F(ProcessorAnswers, TheEndOfAnOutputDownloadIsAcknowledged)
{
    StartWith(WallOf(1, {}));
    ASSERT_FALSE(HasFatalFailure());
    Send(CMD_DATA_EXCHANGE, {1});
    const auto replies = RepliesUpTo(0, RPL_DATA_EXCHANGE);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].params()[0], 8);
    EXPECT_EQ(model.OutputDownloadsEnded(), 1);
}

// Each preset keeps its own state: a recall restores the one saved under its
// number and reports it (screens and layers, with the ports they name)
// before the job is done; a preset never saved leaves the state as it is and
// reports that.
TEST_F(ProcessorAnswers, ARecallReportsTheRecalledStateBeforeItsJobIsDone)
{
    const sim::ProcessorState four = WallOf(4, {0, 1, 2});
    const sim::ProcessorState two = WallOf(2, {5});
    StartWith(four);
    ASSERT_FALSE(HasFatalFailure());
    Send(CMD_PRESET, {1, 2}); // preset 3: four screens, three layers
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return model.PresetMask() == 0x0004; }, kAnswerLimit));
    model.SetState(two);
    Send(CMD_PRESET, {1, 6}); // preset 7: two screens, one layer
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return model.PresetMask() == 0x0044; }, kAnswerLimit));
    model.SetState(WallOf(1, {}));

    struct Case {
        std::uint8_t index;
        int screens;
        std::vector<int> openLayers;
    };
    const Case cases[] = {{2, 4, {0, 1, 2}}, {6, 2, {5}}, {2, 4, {0, 1, 2}}, {9, 4, {0, 1, 2}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.index));
        const std::size_t from = DecodedCount();
        Send(CMD_PRESET, {0, c.index});
        const auto replies = RepliesUpTo(from, RPL_JOB_DONE);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.front().id(), RPL_PRESET);
        EXPECT_EQ(replies.back().id(), RPL_JOB_DONE);
        int outputPorts = 0;
        int screens = 0;
        std::vector<int> open;
        int lastLayer = -1;
        for (const CommandFrame &f : replies) {
            if (f.id() == RPL_OUTPUT_PORT_INFO)
                ++outputPorts;
            if (f.id() == RPL_SCREEN)
                ++screens;
            if (f.id() != RPL_LAYER)
                continue;
            const LayerReply layer = std::get<LayerReply>(DecodeReply(f).at(0).record);
            if (layer.layer.isOpen())
                open.push_back(layer.layer.id);
            lastLayer = layer.layer.id + 1 == layer.total ? layer.layer.id : lastLayer;
        }
        EXPECT_GT(outputPorts, 0);
        EXPECT_EQ(screens, c.screens);
        EXPECT_EQ(open, c.openLayers);
        EXPECT_EQ(lastLayer, kLayerCount - 1); // the record that ends a read
        EXPECT_EQ(int(model.State().outputs.size()), c.screens);
    }
}

// A share of the answers spoiled by a seed: the same answers whatever else
// goes out between them, each sending of the same bytes with a fate of its
// own, and another seed spoils others.
TEST(ProcessorFaultRate, ASeedSpoilsTheSameAnswersWhateverGoesOutBetween)
{
    using Fault = ProcessorSimulator::Fault;
    std::vector<sim::Answer> answers;
    for (int i = 0; i < 400; ++i) {
        CommandFrame::Params p{};
        p[0] = std::uint8_t(i);
        p[1] = std::uint8_t(i >> 8);
        answers.push_back(sim::BytesOf(CommandFrame::build(RPL_LAYER, p)));
    }
    const sim::Answer poll = sim::BytesOf(CommandFrame::build(RPL_DEVICE_STATE, CommandFrame::Params{}));
    const auto fates = [&](std::uint32_t seed, int pollsBetween) {
        ProcessorSimulator processor;
        processor.SetFaultRate(Fault::Corrupt, 20, seed);
        std::vector<bool> spoiled;
        for (int round = 0; round < 2; ++round)
            for (const sim::Answer &a : answers) {
                for (int k = 0; k < pollsBetween; ++k)
                    processor.TakeFault(poll);
                spoiled.push_back(processor.TakeFault(a).fault == Fault::Corrupt);
            }
        return spoiled;
    };
    const std::vector<bool> first = fates(7, 0);
    EXPECT_EQ(fates(7, 3), first);
    EXPECT_NE(fates(8, 0), first);
    const auto count = std::count(first.begin(), first.end(), true);
    EXPECT_GT(count, 800 / 10);
    EXPECT_LT(count, 800 * 3 / 10);
    // The second sending of an answer is spoiled or not on its own.
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + 400, first.begin() + 400));
}

} // namespace
