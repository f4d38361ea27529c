#include "device/link/SerialLinePacer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace slate;

namespace {

constexpr std::size_t kFrameBytes = 39;
constexpr std::int64_t kLinePause = 50;
constexpr std::int64_t kFrameMsAt4800 = 82; // 39 bytes at 4800 baud, rounded up

// A line on a clock the test sets, and what was written on it: the order,
// the clock at each write, and when each write's last byte left.
struct PacedLine {
    std::int64_t now = 0;
    SerialLinePacer line{[this] { return now; }};
    std::vector<int> order;
    std::vector<std::int64_t> writtenAt;
    std::vector<std::int64_t> departed;

    // The write `n`; a write that the machine's load holds up takes `lateMs`
    // before its bytes are with the port.
    SerialLinePacer::Scheduled Send(int n, std::int64_t lateMs = 0)
    {
        return line.Schedule(
            kFrameBytes, kLinePause,
            [this, n, lateMs](SerialLinePacer::Begun begun) {
                now += lateMs;
                order.push_back(n);
                writtenAt.push_back(now);
                begun();
            },
            [this](std::int64_t at) { departed.push_back(at); });
    }
    void RunWritesDueAt(std::int64_t t)
    {
        now = t;
        while (auto write = line.TakeDue())
            write();
    }
};

} // namespace

// The pause after a write lies on the wire: it counts from when the write's
// last byte has left at the line's rate, not from when it was handed over.
TEST(SerialLinePacer, EachWriteFollowsTheLastOnesDepartureByThePause)
{
    struct Case {
        int baud;
        std::int64_t frameMs; // 39 bytes on the line, rounded up
    };
    for (const Case c : {Case{4800, kFrameMsAt4800}, Case{1200, 325}, Case{115200, 4}, Case{0, 0}}) {
        SCOPED_TRACE(c.baud);
        PacedLine w;
        w.line.SetBaudRate(c.baud);
        EXPECT_EQ(w.line.WireMs(kFrameBytes), c.frameMs);
        auto first = w.Send(1);
        ASSERT_EQ(first.outcome, SerialLinePacer::Outcome::RunNow);
        first.run();
        EXPECT_EQ(w.Send(2).outcome, SerialLinePacer::Outcome::Scheduled);
        // The write began within the clock's millisecond 0: it counts from its end.
        const std::int64_t due = 1 + c.frameMs + kLinePause;
        EXPECT_EQ(w.line.NextDue(), due);
        w.RunWritesDueAt(due - 1);
        EXPECT_EQ(w.order, std::vector<int>{1});
        w.RunWritesDueAt(due);
        EXPECT_EQ(w.order, (std::vector<int>{1, 2}));
        EXPECT_EQ(w.departed, (std::vector<std::int64_t>{1 + c.frameMs, due + 1 + c.frameMs}));
    }
}

// Measured on a finer clock than the line's, which counts whole
// milliseconds: however late in its millisecond a write begins (its turn
// taken on time, or its bytes put late by a loaded machine), the next one
// begins no less than the pause after its last byte has left, at any rate.
TEST(SerialLinePacer, ThePauseIsNeverShorterOnTheWire)
{
    constexpr std::int64_t kStepNs = 7'000; // the sender's steps, finer than the clock
    struct Case {
        int baud;
        std::int64_t firstAtNs; // within the clock's first millisecond
        std::int64_t putLateNs; // from a write's turn to its bytes with the port
    };
    std::vector<Case> cases;
    for (int baud : {1200, 4800, 9600, 19200, 115200})
        for (std::int64_t firstAt : {0, 900'000})
            for (std::int64_t putLate : {0, 613'000})
                cases.push_back({baud, firstAt, putLate});
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " baud, first at " << c.firstAtNs << " ns, put "
                                        << c.putLateNs << " ns late");
        std::int64_t trueNs = c.firstAtNs;
        SerialLinePacer line([&trueNs] { return trueNs / 1'000'000; });
        line.SetBaudRate(c.baud);
        std::vector<std::int64_t> begunNs;
        const auto send = [&] {
            return line.Schedule(kFrameBytes, kLinePause, [&](SerialLinePacer::Begun begun) {
                trueNs += c.putLateNs;
                begunNs.push_back(trueNs);
                begun();
            });
        };
        auto first = send();
        for (int n = 1; n < 6; ++n)
            send();
        first.run();
        while (begunNs.size() < 6 && trueNs < 60'000'000'000) {
            trueNs += kStepNs;
            while (auto write = line.TakeDue())
                write();
        }
        ASSERT_EQ(begunNs.size(), 6u);
        // In units of 1/baud ns, so that no time on the line is rounded.
        const std::int64_t lineTime = std::int64_t(kFrameBytes) * 10 * 1'000'000'000;
        const std::int64_t pause = kLinePause * 1'000'000 * c.baud;
        for (std::size_t n = 1; n < begunNs.size(); ++n) {
            const std::int64_t gap = (begunNs[n] - begunNs[n - 1]) * c.baud - lineTime;
            EXPECT_GE(gap, pause) << "write " << n << ": " << double(gap) / c.baud / 1e6 << " ms after the last byte";
            EXPECT_LT(gap, pause + (2'000'000 + kStepNs + c.putLateNs) * c.baud) << "write " << n;
        }
    }
}

// The line's time counts from the write itself: a write that runs late,
// whether its turn was taken late or its bytes reached the port late,
// moves the pause after it, so the next write never follows the last byte
// by less than the pause.
TEST(SerialLinePacer, ALateWriteMovesThePauseAfterIt)
{
    struct Case {
        const char *what;
        std::int64_t takenAt;  // when the sender took its turn (due at 133)
        std::int64_t putLate;  // how long its bytes then took to reach the port
    };
    for (const Case c : {Case{"turn taken late", 500, 0}, Case{"bytes put late", 133, 35},
                         Case{"both", 400, 16}}) {
        SCOPED_TRACE(c.what);
        PacedLine w;
        w.line.SetBaudRate(4800);
        w.Send(1).run();
        w.Send(2, c.putLate);
        w.Send(3);
        w.RunWritesDueAt(c.takenAt);
        ASSERT_EQ(w.order, (std::vector<int>{1, 2}));
        const std::int64_t written = c.takenAt + c.putLate;
        EXPECT_EQ(w.writtenAt.back(), written);
        EXPECT_EQ(w.departed.back(), written + 1 + kFrameMsAt4800);
        const std::int64_t due = written + 1 + kFrameMsAt4800 + kLinePause;
        EXPECT_EQ(w.line.NextDue(), due);
        w.RunWritesDueAt(due - 1);
        EXPECT_EQ(w.order.size(), 2u);
        w.RunWritesDueAt(due);
        EXPECT_EQ(w.order, (std::vector<int>{1, 2, 3}));
    }
}

// A write the caller was told to run at once, and runs later (on a loaded
// machine, after other work): nothing goes before it, and the line counts
// from when it ran.
TEST(SerialLinePacer, AWriteHandedOutHoldsTheLineUntilItIsPut)
{
    PacedLine w;
    w.line.SetBaudRate(4800);
    auto first = w.Send(1);
    ASSERT_EQ(first.outcome, SerialLinePacer::Outcome::RunNow);
    EXPECT_EQ(w.Send(2).outcome, SerialLinePacer::Outcome::Scheduled);
    w.RunWritesDueAt(1000);
    EXPECT_TRUE(w.order.empty());
    EXPECT_EQ(w.line.NextDue(), std::nullopt);
    first.run(); // at 1000
    EXPECT_EQ(w.departed, std::vector<std::int64_t>{1001 + kFrameMsAt4800});
    EXPECT_EQ(w.line.NextDue(), 1001 + kFrameMsAt4800 + kLinePause);
}

// One line: the writes of several threads go in the order they were sent.
TEST(SerialLinePacer, WritesOfAllThreadsKeepTheirOrder)
{
    PacedLine w;
    w.line.SetBaudRate(4800);
    w.Send(1).run();
    std::thread([&] { w.Send(2); }).join();
    w.Send(3);
    for (std::int64_t t = 0; t < 1000; t += 10)
        w.RunWritesDueAt(t);
    EXPECT_EQ(w.order, (std::vector<int>{1, 2, 3}));
}

// A line that is gone forgets what waited for it: their notices go back to
// be told, and a write under way then times nothing of the next line.
TEST(SerialLinePacer, RefusesBeyondItsLimitAndForgetsALineThatIsGone)
{
    std::int64_t now = 0;
    SerialLinePacer line([&now] { return now; }, 2);
    line.SetBaudRate(1200);
    std::vector<int> told;
    const auto sent = [&](int n) {
        return line.Schedule(kFrameBytes, kLinePause, {}, [&told, n](std::int64_t) { told.push_back(n); });
    };
    auto underWay = sent(1);
    ASSERT_EQ(underWay.outcome, SerialLinePacer::Outcome::RunNow);
    EXPECT_EQ(sent(2).outcome, SerialLinePacer::Outcome::Scheduled);
    EXPECT_EQ(sent(3).outcome, SerialLinePacer::Outcome::Scheduled);
    EXPECT_EQ(sent(4).outcome, SerialLinePacer::Outcome::Rejected);
    EXPECT_EQ(line.Pending(), 2u);

    auto never = line.Clear();
    EXPECT_EQ(line.Pending(), 0u);
    EXPECT_EQ(line.NextDue(), std::nullopt);
    EXPECT_EQ(never.size(), 2u);
    for (auto &departed : never)
        departed(now);
    EXPECT_EQ(told, (std::vector<int>{2, 3}));

    // The next line starts free; the old write, put meanwhile, holds nothing of it.
    auto next = sent(5);
    ASSERT_EQ(next.outcome, SerialLinePacer::Outcome::RunNow);
    now = 10;
    underWay.run();
    EXPECT_EQ(told.back(), 1);
    EXPECT_EQ(sent(6).outcome, SerialLinePacer::Outcome::Scheduled);
    next.run();
    EXPECT_EQ(line.NextDue(), 11 + 325 + kLinePause);
}
