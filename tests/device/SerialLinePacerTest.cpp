#include "device/link/SerialLinePacer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace slate;

namespace {

constexpr std::size_t kFrameBytes = 39;
constexpr std::int64_t kLinePause = 50;

// What ran, and when its last byte left.
struct LineWrites {
    std::vector<int> order;
    std::vector<std::int64_t> departed;

    SerialLinePacer::Write Of(int n)
    {
        return [this, n](std::int64_t departedMs) {
            order.push_back(n);
            departed.push_back(departedMs);
        };
    }
};

void RunWritesDue(SerialLinePacer &line, std::int64_t now)
{
    for (auto &write : line.TakeDue(now))
        write();
}

} // namespace

// The pause after a write lies on the wire: it counts from when the write's
// last byte has left at the line's rate, not from when it was handed over.
TEST(SerialLinePacer, EachWriteFollowsTheLastOnesDepartureByThePause)
{
    struct Case {
        int baud;
        std::int64_t frameMs; // 39 bytes on the line, rounded up
    };
    for (const Case c : {Case{4800, 82}, Case{1200, 325}, Case{115200, 4}, Case{0, 0}}) {
        SCOPED_TRACE(c.baud);
        SerialLinePacer line;
        line.SetBaudRate(c.baud);
        EXPECT_EQ(line.WireMs(kFrameBytes), c.frameMs);
        LineWrites w;
        auto first = line.Schedule(0, kFrameBytes, kLinePause, w.Of(1));
        ASSERT_EQ(first.outcome, SerialLinePacer::Outcome::RunNow);
        first.run();
        EXPECT_EQ(line.Schedule(0, kFrameBytes, kLinePause, w.Of(2)).outcome, SerialLinePacer::Outcome::Scheduled);
        const std::int64_t due = c.frameMs + kLinePause;
        EXPECT_EQ(line.NextDue(), due);
        RunWritesDue(line, due - 1);
        EXPECT_EQ(w.order, std::vector<int>{1});
        RunWritesDue(line, due);
        EXPECT_EQ(w.order, (std::vector<int>{1, 2}));
        EXPECT_EQ(w.departed, (std::vector<std::int64_t>{c.frameMs, due + c.frameMs}));
    }
}

// A sender that runs late does not shorten the next pause: it counts from
// the late write's own departure.
TEST(SerialLinePacer, ALateWriteMovesThePauseAfterIt)
{
    SerialLinePacer line;
    line.SetBaudRate(4800);
    LineWrites w;
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(1)).run();
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(2));
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(3));
    RunWritesDue(line, 500); // due at 132, run at 500
    EXPECT_EQ(w.departed.back(), 582);
    RunWritesDue(line, 631);
    EXPECT_EQ(w.order.size(), 2u);
    RunWritesDue(line, 632);
    EXPECT_EQ(w.order, (std::vector<int>{1, 2, 3}));
}

// One line: the writes of several threads go in the order they were sent.
TEST(SerialLinePacer, WritesOfAllThreadsKeepTheirOrder)
{
    SerialLinePacer line;
    line.SetBaudRate(4800);
    LineWrites w;
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(1)).run();
    std::thread([&] { line.Schedule(0, kFrameBytes, kLinePause, w.Of(2)); }).join();
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(3));
    for (std::int64_t now = 0; now < 1000; now += 10)
        RunWritesDue(line, now);
    EXPECT_EQ(w.order, (std::vector<int>{1, 2, 3}));
}

TEST(SerialLinePacer, RefusesBeyondItsLimitAndForgetsOnClear)
{
    SerialLinePacer line(2);
    line.SetBaudRate(4800);
    LineWrites w;
    line.Schedule(0, kFrameBytes, kLinePause, w.Of(1)).run();
    EXPECT_EQ(line.Schedule(0, kFrameBytes, kLinePause, w.Of(2)).outcome, SerialLinePacer::Outcome::Scheduled);
    EXPECT_EQ(line.Schedule(0, kFrameBytes, kLinePause, w.Of(3)).outcome, SerialLinePacer::Outcome::Scheduled);
    EXPECT_EQ(line.Schedule(0, kFrameBytes, kLinePause, w.Of(4)).outcome, SerialLinePacer::Outcome::Rejected);
    EXPECT_EQ(line.Pending(), 2u);
    line.Clear();
    EXPECT_EQ(line.Pending(), 0u);
    EXPECT_EQ(line.NextDue(), std::nullopt);
    EXPECT_EQ(line.Schedule(0, kFrameBytes, kLinePause, w.Of(5)).outcome, SerialLinePacer::Outcome::RunNow);
}
