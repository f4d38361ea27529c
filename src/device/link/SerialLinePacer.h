#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace slate {

// The writes of one serial line, in the order they were sent, whichever
// thread sent them: a write goes once the line's last write has left at the
// line's speed and the pause after it is over, so the pause lies on the wire
// at any rate (at 4800 baud a frame takes 81 ms, longer than the 50 ms the
// caller would have waited after handing it over). The line's time counts
// from each write itself, read on the clock once the port has begun writing
// its bytes, whichever thread begins it: a write run late, however late (its
// turn taken late, or its bytes held by the port behind a write whose end was
// not yet handled), moves everything after it. One write is under way at a
// time. Times are milliseconds of the clock given, which counts whole ones: a
// reading stands for any time up to the next, and a write is timed from the
// latest of them.
class SerialLinePacer {
public:
    using Clock = std::function<std::int64_t()>;
    // Run once, by whoever does it, when the port has begun writing the
    // bytes or has dropped them.
    using Begun = std::function<void()>;
    // Hands the bytes to the port, which runs `begun` once it has written them.
    using Put = std::function<void(Begun begun)>;
    // When the write's last byte leaves the line; for a write the line
    // forgot before its turn, when it was forgotten.
    using Departed = std::function<void(std::int64_t departedMs)>;
    // A write whose turn has come: puts it; the line's time counts from
    // when the port begins it.
    using Ready = std::function<void()>;

    explicit SerialLinePacer(Clock clock, std::size_t maxPending = 4096);

    // The line's rate in bits per second; 0: bytes take no time (a line
    // without a rate, such as a test's fake).
    void SetBaudRate(int baudRate);
    // How long `bytes` take on the line, rounded up to whole milliseconds.
    std::int64_t WireMs(std::size_t bytes) const;

    enum class Outcome { RunNow, Scheduled, Rejected };
    struct Scheduled {
        Outcome outcome = Outcome::Rejected;
        Ready run; // RunNow: the caller runs it at once
    };
    // Places a write of `bytes` on the line, followed by `pauseAfterMs`.
    // Rejected: too many writes wait.
    Scheduled Schedule(std::size_t bytes, std::int64_t pauseAfterMs, Put put, Departed departed = {});

    // The write whose turn has come, if any (none while one is under way);
    // the caller runs it, as the line waits for it.
    Ready TakeDue();
    // When the next waiting write falls due; nullopt when none waits, or
    // while a write handed out has not begun (until then its time is not known).
    std::optional<std::int64_t> NextDue() const;
    std::size_t Pending() const;
    // The line is gone: forgets the waiting writes and the line's timeline,
    // and returns the notices of the writes that will never go. A write
    // under way when it is forgotten counts for no later line.
    [[nodiscard]] std::vector<Departed> Clear();

private:
    struct Entry {
        std::size_t bytes;
        std::int64_t pauseAfterMs;
        Put put;
        Departed departed;
    };
    // Takes the line for `entry`: the write, to be run by the caller.
    Ready Start(Entry entry);
    // The write of line `line` began at `writtenMs`: when its last byte leaves.
    std::int64_t Written(std::uint64_t line, const Entry &entry, std::int64_t writtenMs);

    Clock m_clock;
    mutable std::mutex m_lock;
    std::size_t m_maxPending;
    int m_baudRate = 0;
    std::deque<Entry> m_waiting;
    // A write was handed out and has not begun yet.
    bool m_writing = false;
    // The line is free (the last write has left) and the pause after it over.
    std::int64_t m_freeAt = 0;
    // Counts the lines: a write handed out before a Clear belongs to an older one.
    std::uint64_t m_line = 0;
};

} // namespace slate
