/*
 * Tests SendQueue, which holds outgoing command frames and larger packages in fixed slots and
 * releases one at a time. Step(now) returns the bytes to send, and MatchAck retires the head when
 * an acknowledgement's checksum and id match. Repeated time-outs end in a give-up that empties
 * both queues until the next enqueue. Times go to Step in milliseconds, so RunSteps can replay the
 * retry timing in 10 ms steps. Departure notices given at enqueue come back through StepResult or
 * Reset, so each frame is reported once.
 */
#include "device/link/SendQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace slate;

namespace {

// The tag goes into the first parameter byte, so frames with the same id still differ in their
// bytes.
CommandFrame Command(std::uint16_t id, std::uint8_t tag = 0)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = tag;
    return CommandFrame::build(id, params);
}

LargePackage Scene(int cmdType)
{
    std::vector<std::uint8_t> data(LargePackage::kDataSize, 0x11);
    return LargePackage::buildScene(cmdType, 1, 2, 3, 4, data);
}

// An acknowledgement that matches a command carries its checksum and both id bytes.
AckPayload AckFor(const CommandFrame &frame)
{
    AckPayload ack;
    ack.checksum = frame.checksum();
    ack.idLow = std::uint8_t(frame.id());
    ack.idHigh = std::uint8_t(frame.id() >> 8);
    return ack;
}

LargePackage CaptionChunk()
{
    std::vector<std::uint8_t> data(LargePackage::kDataSize, 0x22);
    return LargePackage::buildChunk(LargePackageKind::Caption, 0, std::uint16_t(data.size()), data);
}

AckPayload AckFor(const LargePackage &package)
{
    AckPayload ack;
    ack.checksum = package.checksum();
    // For a package, the id is the byte at kHeaderOffset.
    ack.idLow = package.bytes()[LargePackage::kHeaderOffset];
    ack.idHigh = 0x77; // not compared for packages
    return ack;
}

std::vector<std::uint8_t> BytesOf(const CommandFrame &f) { return {f.bytes().begin(), f.bytes().end()}; }
std::vector<std::uint8_t> BytesOf(const LargePackage &p) { return {p.bytes().begin(), p.bytes().end()}; }

// Steps every 10 ms from `from` to `to` and records when something went out.
struct Timeline {
    std::vector<std::int64_t> sendings;
    bool gaveUp = false;
    std::int64_t gaveUpAt = -1;
    bool changesLost = false;
};

// Records each time Step gave bytes to send, and only the first give-up with its changesLost flag.
Timeline RunSteps(SendQueue &queue, std::int64_t from, std::int64_t to)
{
    Timeline t;
    for (std::int64_t now = from; now <= to; now += 10) {
        const auto step = queue.Step(now);
        if (!step.send.empty())
            t.sendings.push_back(now);
        if (step.gaveUp && !t.gaveUp) {
            t.gaveUp = true;
            t.gaveUpAt = now;
            t.changesLost = step.changesLost;
        }
    }
    return t;
}

} // namespace

TEST(SendQueue, FortyFirstCommandIsDroppedWhileAllSlotsWait)
{
    SendQueue queue;
    for (int i = 0; i < SendQueue::kCommandSlots; ++i)
        EXPECT_TRUE(queue.EnqueueCommand(Command(0x0100, std::uint8_t(i))));
    EXPECT_FALSE(queue.EnqueueCommand(Command(0x0100, 99)));
    // The refused frame is counted, not queued, so the 40 pending are the accepted ones.
    EXPECT_EQ(queue.PendingCommands(), 40);
    EXPECT_EQ(queue.counters().droppedCommands, 1u);
}

TEST(SendQueue, PositionsWrapAfterTheLastSlot)
{
    SendQueue queue;
    std::int64_t now = 0;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < SendQueue::kCommandSlots; ++i)
            ASSERT_TRUE(queue.EnqueueCommand(Command(0x0100, std::uint8_t(i))));
        for (int i = 0; i < SendQueue::kCommandSlots; ++i) {
            // Each step sends the next frame in enqueue order only after the one before is
            // acknowledged. The second round reuses the slots from the start.
            ASSERT_EQ(queue.Step(now += 10).send, BytesOf(Command(0x0100, std::uint8_t(i))));
            ASSERT_EQ(queue.MatchAck(AckFor(Command(0x0100, std::uint8_t(i)))), SendQueue::Kind::Command);
        }
    }
    EXPECT_EQ(queue.counters().acknowledgedCommands, 80u);
}

TEST(SendQueue, AcknowledgedHeadLetsTheNextOneGo)
{
    SendQueue queue;
    const auto first = Command(0x0100, 1), second = Command(0x0100, 2);
    queue.EnqueueCommand(first);
    queue.EnqueueCommand(second);
    EXPECT_EQ(queue.Step(0).send, BytesOf(first));
    EXPECT_TRUE(queue.Step(10).send.empty()); // one outstanding at a time
    EXPECT_EQ(queue.MatchAck(AckFor(first)), SendQueue::Kind::Command);
    EXPECT_EQ(queue.Step(20).send, BytesOf(second));
}

TEST(SendQueue, WrongChecksumLeavesTheHeadAndItIsResentAfterThreeSeconds)
{
    SendQueue queue;
    const auto frame = Command(0x0100, 1);
    queue.EnqueueCommand(frame);
    ASSERT_FALSE(queue.Step(0).send.empty());
    AckPayload wrong = AckFor(frame);
    wrong.checksum ^= 0x01;
    EXPECT_EQ(queue.MatchAck(wrong), SendQueue::Kind::None);
    AckPayload otherId = AckFor(frame);
    otherId.idLow ^= 0x01;
    // A flipped checksum bit or a flipped id byte each makes the ack miss.
    EXPECT_EQ(queue.MatchAck(otherId), SendQueue::Kind::None);
    EXPECT_EQ(queue.PendingCommands(), 1);
    const auto t = RunSteps(queue, 10, 3100);
    ASSERT_EQ(t.sendings.size(), 1u);
    EXPECT_EQ(t.sendings[0], 3010); // time-out at 3000, resent on the next step
}

TEST(SendQueue, ResendsThreeTimesThenEmptiesBothQueues)
{
    SendQueue queue;
    queue.EnqueueCommand(Command(0x0100, 1));
    queue.EnqueueCommand(Command(0x0100, 2));
    queue.EnqueuePackage(Scene(3));
    const auto t = RunSteps(queue, 0, 20000);
    // Sent at 0 and resent three times, each 3000 ms after the last plus one step. The third
    // resend times out at 12030, which ends in the give-up.
    EXPECT_EQ(t.sendings, (std::vector<std::int64_t>{0, 3010, 6020, 9030}));
    EXPECT_TRUE(t.gaveUp);
    EXPECT_EQ(t.gaveUpAt, 12030);
    EXPECT_EQ(queue.PendingCommands(), 0);
    EXPECT_EQ(queue.PendingPackages(), 0);
    EXPECT_TRUE(queue.Stopped());
    // Two commands and one package were lost.
    EXPECT_EQ(queue.counters().lostInGiveUp, 3u);
}

// A give-up says whether a change was among what it emptied: questions
// alone lost, the processor holds what the program shows.
TEST(SendQueue, AGiveUpTellsWhetherAChangeWasLost)
{
    // Puts a value in the third parameter byte, where Command uses the first.
    const auto with = [](std::uint16_t id, std::uint8_t third) {
        CommandFrame::Params params = CommandFrame::blankParams();
        params[2] = third;
        return CommandFrame::build(id, params);
    };
    const struct {
        const char *name;
        std::vector<CommandFrame> commands;
        std::optional<LargePackage> package;
        bool changesLost;
    } cases[] = {
        {"the read-back's questions", {Command(0x0250), Command(0x0185, 0xFF)}, {}, false},
        {"the Ethernet boards' questions",
         {Command(0x0175), with(0x0176, 0x00), with(0x0170, 0x01), with(0x0171, 0x01), with(0x0173, 0x01),
          with(0x0177, 0x01)},
         {}, false},
        {"an input's timing asked", {with(0x010C, 0xFF)}, {}, false},
        {"an input's timing set", {with(0x010C, 0xFE)}, {}, true},
        {"a board's address set", {with(0x0171, 0x00)}, {}, true},
        {"a layer moved behind a question", {Command(0x0250), Command(0x0100, 1)}, {}, true},
        // The download it belongs to tells the operator it was cut.
        {"a scene package", {Command(0x0185, 0xFF)}, Scene(2), false},
        {"a layer moved beside a scene package", {Command(0x0100, 1)}, Scene(2), true},
        // Its upload tells the operator that the caption was not stored.
        {"a caption chunk", {Command(0x0185, 0xFF)}, CaptionChunk(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SendQueue queue;
        for (const CommandFrame &command : c.commands)
            ASSERT_TRUE(queue.EnqueueCommand(command));
        if (c.package) {
            ASSERT_TRUE(queue.EnqueuePackage(*c.package));
        }
        // Enough steps for the head to time out four times, so every case ends in a give-up.
        const auto t = RunSteps(queue, 0, 20000);
        ASSERT_TRUE(t.gaveUp);
        EXPECT_EQ(t.changesLost, c.changesLost);
    }
}

TEST(SendQueue, FirstEnqueueAfterGiveUpRestartsTheSenderAtOnce)
{
    SendQueue queue;
    queue.EnqueueCommand(Command(0x0100, 1));
    RunSteps(queue, 0, 12100);
    ASSERT_TRUE(queue.Stopped());
    // While stopped, Step sends nothing.
    EXPECT_TRUE(queue.Step(12200).send.empty());
    const auto next = Command(0x0102, 7);
    queue.EnqueueCommand(next);
    EXPECT_FALSE(queue.Stopped());
    // The frame goes on the very next step, with no time-out to wait out.
    EXPECT_EQ(queue.Step(12210).send, BytesOf(next));
}

TEST(SendQueue, PackagesGoOnlyWhileNoCommandIsPending)
{
    SendQueue queue;
    const auto package = Scene(5);
    const auto command = Command(0x0100, 1);
    queue.EnqueuePackage(package);
    queue.EnqueueCommand(command);
    // The command enqueued later still goes first, because packages wait while any command is
    // pending.
    EXPECT_EQ(queue.Step(0).send, BytesOf(command));
    ASSERT_EQ(queue.MatchAck(AckFor(command)), SendQueue::Kind::Command);
    const auto step = queue.Step(10);
    EXPECT_EQ(step.kind, SendQueue::Kind::Package);
    EXPECT_EQ(step.send, BytesOf(package));
    EXPECT_EQ(queue.MatchAck(AckFor(package)), SendQueue::Kind::Package);
    EXPECT_EQ(queue.PendingPackages(), 0);
}

TEST(SendQueue, ThirtyFirstPackageIsDropped)
{
    SendQueue queue;
    for (int i = 0; i < SendQueue::kPackageSlots; ++i)
        EXPECT_TRUE(queue.EnqueuePackage(Scene(i)));
    // All kPackageSlots are full, so a further package is refused.
    EXPECT_FALSE(queue.EnqueuePackage(Scene(99)));
}

TEST(SendQueue, DuplicateAckDoesNotRetireAnIdenticalFrameNotYetSent)
{
    SendQueue queue;
    const auto frame = Command(0x0100, 1);
    queue.EnqueueCommand(frame);
    // Two identical frames share the same bytes and therefore the same ack.
    queue.EnqueueCommand(frame);
    queue.Step(0);
    EXPECT_EQ(queue.MatchAck(AckFor(frame)), SendQueue::Kind::Command);
    EXPECT_EQ(queue.MatchAck(AckFor(frame)), SendQueue::Kind::None); // the copy has not gone out
    EXPECT_EQ(queue.PendingCommands(), 1);
    EXPECT_FALSE(queue.Step(10).send.empty());
    EXPECT_EQ(queue.MatchAck(AckFor(frame)), SendQueue::Kind::Command);
}

TEST(SendQueue, LateAckAfterTimeOutStillRetiresTheHead)
{
    SendQueue queue;
    const auto frame = Command(0x0100, 1);
    queue.EnqueueCommand(frame);
    queue.Step(0);
    // The step at 3000 notices the time-out, and the resend would follow on the next step.
    queue.Step(3000); // timed out, resend due on the next step
    EXPECT_EQ(queue.MatchAck(AckFor(frame)), SendQueue::Kind::Command);
    // The late ack retired the head, so nothing is resent.
    EXPECT_TRUE(queue.Step(3010).send.empty());
}

// Each frame is told once when it first goes out, and a frame that never
// goes (dropped at a full slot, emptied by a give-up or a new connection) is
// told too, so nobody waits for it for ever.
TEST(SendQueue, EveryFrameIsToldItsDepartureOnce)
{
    SendQueue queue;
    std::vector<std::pair<int, std::int64_t>> told;
    // notice(n) makes a callback that records n with the time it is given.
    const auto notice = [&told](int n) { return [&told, n](std::int64_t ms) { told.emplace_back(n, ms); }; };
    queue.EnqueueCommand(Command(0x0100, 1), notice(1));
    queue.EnqueuePackage(Scene(2), notice(2));
    auto step = queue.Step(0);
    ASSERT_TRUE(step.departed);
    step.departed(5);
    // MarkSent moves the time-out base from 0 to 5, so a step at 3004 is not yet due.
    queue.MarkSent(5);
    EXPECT_FALSE(queue.Step(3004).departed); // not yet due again
    const auto resent = RunSteps(queue, 3010, 3020);
    ASSERT_EQ(resent.sendings.size(), 1u);
    EXPECT_EQ(resent.sendings[0], 3020); // time-out 3000 after the departure, resent on the next step
    // The give-up drops the package before its turn: told, not sent.
    SendQueue::StepResult last;
    // Steps until the first give-up. The resends on the way do not call the command's notice
    // again.
    for (std::int64_t now = 3030; now <= 20000 && !last.gaveUp; now += 10)
        last = queue.Step(now);
    ASSERT_TRUE(last.gaveUp);
    // Only the package was never sent, so only its notice comes back in dropped. The command was
    // already told at 5.
    ASSERT_EQ(last.dropped.size(), 1u);
    last.dropped[0](99);
    EXPECT_EQ(told, (std::vector<std::pair<int, std::int64_t>>{{1, 5}, {2, 99}}));

    told.clear();
    queue.EnqueueCommand(Command(0x0100, 3), notice(3));
    queue.EnqueueCommand(Command(0x0100, 4), notice(4));
    // Command 3 goes out at 30000 and is told then.
    queue.Step(30000).departed(30000);
    // Reset hands back notices only for frames not yet told, so command 3 is not told twice.
    for (auto &dropped : queue.Reset())
        dropped(30001);
    EXPECT_EQ(told, (std::vector<std::pair<int, std::int64_t>>{{3, 30000}, {4, 30001}}));
}
