// The link against the simulated processor over real UDP sockets on loopback:
// host on 127.0.0.1, processor on 127.0.0.2, strangers on 127.0.0.3. Ports are
// taken free, so tests can run side by side.
#include "device/link/CFXSocket.h"
#include "support/RecordingLink.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace slate;
using slate::testing_support::RecordingLink;
using sim::ProcessorSimulator;
using namespace std::chrono_literals;

namespace {

// How long a test waits for the link or the simulator before it fails.
constexpr auto kLimit = 10s;

// Marks a frame with a 16-bit tag in params 0 and 1, low byte first, so the simulator's record can
// be matched to the send: tag 1001 = 0x03E9 gives 0xE9, 0x03.
CommandFrame::Params Tagged(int tag)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(tag);
    p[1] = std::uint8_t(tag >> 8);
    return p;
}

// Reads the tag back from the same two params.
int TagOf(const CommandFrame &f) { return f.params()[0] | (f.params()[1] << 8); }

struct LoopbackLink : RecordingLink {
    ProcessorSimulator sim{"127.0.0.2"};

    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    // Settings default to Fast(). Port 0 takes free ports, and the processor port and broadcast
    // address point at the simulator.
    void Connect(LinkSettings s = Fast())
    {
        s.commandPort = 0;
        s.searchPort = 0;
        s.processorPort = sim.Port();
        s.broadcastAddress = QStringLiteral("127.0.0.2");
        MakeLink(s);
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    // 5 ms between queued sends and a resend after 300 ms, so resend paths finish well inside
    // kLimit.
    static LinkSettings Fast()
    {
        LinkSettings s;
        s.queueSpacingMs = 5;
        s.queueTiming.resendAfterMs = 300;
        return s;
    }

    // The tags of the queued 0x0100 commands the simulator received, in arrival order, repeats
    // included.
    std::vector<int> QueuedTagsReceived() const
    {
        std::vector<int> tags;
        for (const auto &f : sim.Frames())
            if (f.id() == 0x0100)
                tags.push_back(TagOf(f));
        return tags;
    }
};

} // namespace

TEST_F(LoopbackLink, CommandIsAcknowledgedAndTheNextOneGoes)
{
    Connect();
    // Every acknowledgement is held back 100 ms.
    sim.SetFault(ProcessorSimulator::Fault::Delay, -1, 100ms);
    for (int tag = 1; tag <= 3; ++tag)
        link->SendCommand(0x0100, Tagged(tag));
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedCommands == 3; }, kLimit));
    EXPECT_EQ(QueuedTagsReceived(), (std::vector<int>{1, 2, 3})); // each once, in order
    const auto d = sim.Datagrams();
    // Only three datagrams: the 100 ms delay is shorter than the 300 ms resend, so nothing was
    // resent.
    ASSERT_EQ(d.size(), 3u);
    // The next frame only went after the previous one's (delayed) acknowledgement.
    EXPECT_GE(d[1].at - d[0].at, 100ms);
    EXPECT_GE(d[2].at - d[1].at, 100ms);
    // The link sends from the address its command channel was started on.
    EXPECT_EQ(d[0].from.address().to_string(), "127.0.0.1");
}

TEST_F(LoopbackLink, WithoutAcknowledgementsTheFrameIsResentEveryThreeSecondsThenTheQueuesEmpty)
{
    // The one run on the real timing: 3000 ms, three resends.
    LinkSettings s;
    Connect(s);
    // The simulator drops everything, so the head command is never acknowledged.
    sim.SetFault(ProcessorSimulator::Fault::Drop);
    link->SendCommand(0x0100, Tagged(1));
    link->SendCommand(0x0100, Tagged(2));
    link->QueueLargeFrame(LargePackage::buildScene(1, 2, 3, 4, 5, std::vector<std::uint8_t>(8, 1)));
    // 20 s leaves room for the first send and three resends 3 s apart before the give-up.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return link->QueueCounters().giveUps == 1; }, 20s));
    const auto d = sim.Datagrams();
    ASSERT_EQ(d.size(), 4u); // once and three resends, all of the head
    for (const auto &x : d)
        EXPECT_EQ(TagOf(*CommandFrame::parse(x.bytes)), 1);
    for (int i = 1; i < 4; ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(d[std::size_t(i)].at - d[0].at);
        // Sends at about 0, 3000, 6000 and 9000 ms, each within 500 ms.
        EXPECT_NEAR(double(gap.count()), 3000.0 * i, 500.0) << i;
    }
    EXPECT_EQ(link->PendingCommands(), 0);
    EXPECT_EQ(link->PendingPackages(), 0);
    // The three entries lost are tag 1, tag 2 and the scene package, which empties both queues.
    EXPECT_EQ(link->QueueCounters().lostInGiveUp, 3u);
    // The next command starts the sender again.
    sim.SetFault(ProcessorSimulator::Fault::None);
    // The counter was 0, so 1 means this command was acknowledged.
    link->SendCommand(0x0100, Tagged(3));
    EXPECT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedCommands == 1; }, kLimit));
}

TEST_F(LoopbackLink, ForgedAcknowledgementFromAnotherAddressIsIgnored)
{
    Connect();
    sim.SetFault(ProcessorSimulator::Fault::Drop);
    link->SendCommand(0x0100, Tagged(7));
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return !sim.Datagrams().empty(); }, kLimit));
    const CommandFrame sent = *CommandFrame::parse(sim.Datagrams()[0].bytes);

    ProcessorSimulator stranger{"127.0.0.3"};
    ASSERT_TRUE(stranger.Start());
    // An acknowledgement built for the sent frame, but sent from 127.0.0.3.
    stranger.SendTo(sim::AckOf(sent, {}), link->CommandChannel().LocalEndpoint());
    std::this_thread::sleep_for(100ms);
    // After 100 ms the command is still pending and no acknowledgement has been counted.
    EXPECT_EQ(link->PendingCommands(), 1);
    EXPECT_EQ(link->QueueCounters().acknowledgedCommands, 0u);

    // The real processor's acknowledgement of the resend does count.
    sim.SetFault(ProcessorSimulator::Fault::None);
    // Once the simulator stops dropping, the resend after 300 ms gets a real acknowledgement.
    EXPECT_TRUE(ProcessorSimulator::WaitFor([&] { return link->PendingCommands() == 0; }, kLimit));
}

TEST_F(LoopbackLink, CorruptAndDuplicateAcknowledgementsLoseNothing)
{
    Connect();
    // Only the first acknowledgement is corrupted; its failed checksum makes the link resend, so
    // tag 1 arrives twice.
    sim.SetFault(ProcessorSimulator::Fault::Corrupt, 1); // the first ack fails its sum: resent
    link->SendCommand(0x0100, Tagged(1));
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedCommands == 1; }, kLimit));
    EXPECT_EQ(QueuedTagsReceived(), (std::vector<int>{1, 1}));

    // From here on, each acknowledgement arrives twice.
    sim.SetFault(ProcessorSimulator::Fault::Duplicate);
    link->SendCommand(0x0100, Tagged(2));
    link->SendCommand(0x0100, Tagged(2)); // identical: the duplicate ack must not retire it unsent
    // 3 counts the first tag 1 and both tag 2 commands.
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedCommands == 3; }, kLimit));
    // The second ack of the first "2" can retire the second "2" while that one is still on its
    // way (an ack names no sequence), so wait for the processor to have it.
    EXPECT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return QueuedTagsReceived() == std::vector<int>{1, 1, 2, 2}; }, kLimit));
    EXPECT_EQ(QueuedTagsReceived(), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(LoopbackLink, DirectFramesBypassAFullQueue)
{
    LinkSettings s = Fast();
    // No spacing and a 60 s resend, so the dropped head is never resent during the test and the
    // queue only fills.
    s.queueSpacingMs = 0;
    s.queueTiming.resendAfterMs = 60000;
    Connect(s);
    sim.SetFault(ProcessorSimulator::Fault::Drop);
    // 41 commands go into a queue that keeps 40: one is dropped and 40 stay pending.
    for (int tag = 0; tag < 41; ++tag)
        link->SendCommand(0x0100, Tagged(tag));
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return link->QueueCounters().droppedCommands == 1; }, kLimit));
    link->SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams());
    link->SendCommand(CMD_DATA_EXCHANGE, Tagged(5));
    // Three frames reach the simulator: the queued head once, and the two direct frames, which go
    // past the full queue with a direct header.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return sim.Frames().size() == 3; }, kLimit));
    std::vector<std::uint16_t> direct;
    for (const auto &f : sim.Frames())
        if (f.isDirectHeader())
            direct.push_back(f.id());
    EXPECT_EQ(direct, (std::vector<std::uint16_t>{CMD_GET_DEVICE_STATE, CMD_DATA_EXCHANGE}));
    EXPECT_EQ(link->PendingCommands(), 40);
}

TEST_F(LoopbackLink, ScenePackageIsQueuedAndAcknowledged)
{
    Connect();
    // A full package of 0x3C bytes is sent once as a scene and once as a caption, and both must be
    // acknowledged as packages.
    std::vector<std::uint8_t> data(LargePackage::kDataSize, 0x3C);
    link->SendScene(0x10, 0x123, 0, 0x456, 2, data);
    link->SendCaption(1344, 1344, data);
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedPackages == 2; }, kLimit));
    EXPECT_EQ(sim.Packages().size(), 2u);
}

TEST_F(LoopbackLink, SearchRoundFindsTheSimulator)
{
    LinkSettings s = Fast();
    // Short rounds and ticks make the search repeat quickly.
    s.searchRoundMs = 400;
    s.searchTickMs = 20;
    Connect(s);
    ASSERT_TRUE(link->StartSearchChannel(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(link->StartSearch());
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] {
            std::lock_guard l(lock);
            return !found.empty();
        },
        kLimit));
    // The repeated requests answer the same device.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return sim.Frames().size() >= 3 && sim.AnswersSent() >= 3; }, kLimit));
    std::lock_guard l(lock);
    // Three requests and three answers, yet the simulator is reported found only once, with its
    // own address and MAC.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].ip, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(found[0].mac, sim.State().mac);
    EXPECT_EQ(sim.Frames().size(), 3u); // the request, three times
}

TEST_F(LoopbackLink, WhereIsHostIsAnsweredToItsSenderEvenFromAnotherAddress)
{
    Connect();
    // Opens a search round without the search channel, as a search would.
    link->Search().OpenRound(link->Now()); // as a search does
    ProcessorSimulator other{"127.0.0.3"};
    ASSERT_TRUE(other.Start());
    other.SendTo(sim::WhereIsHost(other.State()), link->CommandChannel().LocalEndpoint());
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return other.Frames().size() == 1; }, kLimit));
    // The answer leaves before the round is closed on the link's thread.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return !link->Search().RoundOpen(); }, kLimit));
    const CommandFrame answer = other.Frames()[0];
    EXPECT_EQ(answer.id(), WIRE_SEARCH);
    EXPECT_EQ(answer.params()[0], 0xFF);
    EXPECT_EQ(std::vector<int>(answer.params().begin() + 1, answer.params().begin() + 5),
              (std::vector<int>{127, 0, 0, 1}));
    EXPECT_TRUE(sim.Frames().empty()); // not sent to the chosen processor
    // The asker is kept in the device list, marked as reported.
    ASSERT_EQ(link->Search().Devices().size(), 1u);
    EXPECT_TRUE(link->Search().Devices()[0].reported);
    std::lock_guard l(lock);
    EXPECT_TRUE(found.empty()); // it asked for us; it is not reported as found
}

TEST_F(LoopbackLink, SeveralThreadsSendingWhileAcknowledgementsArriveLoseNothing)
{
    LinkSettings s = Fast();
    // 1 ms spacing and steps keep the sender working while the threads add commands, and the 2 s
    // resend leaves time for acknowledgements to arrive.
    s.queueSpacingMs = 1;
    s.senderStepMs = 1;
    s.queueTiming.resendAfterMs = 2000;
    Connect(s);
    constexpr int kThreads = 4, kEach = 40;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                link->SendCommand(0x0100, Tagged(t * 1000 + i));
                std::this_thread::sleep_for(1ms);
            }
        });
    for (auto &t : senders)
        t.join();
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] {
            const auto c = link->QueueCounters();
            // Done once nothing waits for pacing and every accepted command has been acknowledged.
            return link->PacedSends() == 0 && c.acknowledgedCommands == c.acceptedCommands;
        },
        30s))
        << "stalled";
    const auto c = link->QueueCounters();
    // Each of the 4 × 40 = 160 sends was either accepted or dropped.
    EXPECT_EQ(c.acceptedCommands + c.droppedCommands, std::uint64_t(kThreads * kEach));
    EXPECT_EQ(c.giveUps, 0u);
    const auto tags = QueuedTagsReceived();
    // The number of distinct tags received equals the accepted count: every accepted command
    // arrived, with resends counted once.
    EXPECT_EQ(std::set<int>(tags.begin(), tags.end()).size(), c.acceptedCommands);
    // Each thread's commands reached the processor in the order it sent them.
    for (int t = 0; t < kThreads; ++t) {
        int last = -1;
        for (int tag : tags)
            if (tag / 1000 == t) {
                // GE rather than GT, so a resend of the same command may repeat a tag.
                EXPECT_GE(tag % 1000, last);
                last = tag % 1000;
            }
    }
}

TEST_F(LoopbackLink, DeviceStatePollIsAnsweredWithTheProcessorsState)
{
    sim::SimState state;
    // Bytes 2 and 18 of the simulated state are expected back as poweredUp and deviceState.
    state.deviceState[2] = 1; // powered up
    state.deviceState[18] = 6;
    sim.SetState(state);
    sim.AnswerDeviceStatePolls();
    Connect();
    // -1 until the callback has run; it may run on another thread, hence atomics.
    std::atomic<int> poweredUp{-1}, deviceState{-1};
    link->RegisterCallback(
        [&](const ReplyRecord &r) {
            const auto &reply = std::get<DeviceStateReply>(r);
            deviceState = int(reply.deviceState);
            poweredUp = int(reply.poweredUp);
        },
        RPL_DEVICE_STATE);
    link->SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams());
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return poweredUp.load() >= 0; }, kLimit));
    EXPECT_EQ(poweredUp.load(), 1);
    EXPECT_EQ(deviceState.load(), 6);
}
