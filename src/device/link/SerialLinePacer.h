#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace slate {

// The writes of the serial line, in the order they were sent, whichever
// thread sent them: a write goes once the line's last write has left at the
// line's speed and the pause after it is over, so the pause lies on the wire
// at any rate (at 4800 baud a frame takes 81 ms, longer than the 50 ms the
// caller would have waited after handing it over). Times are milliseconds of
// the caller's steady clock.
class SerialLinePacer {
public:
    // Runs the write; `departedMs` is when its last byte leaves the line.
    using Write = std::function<void(std::int64_t departedMs)>;
    using Ready = std::function<void()>;

    explicit SerialLinePacer(std::size_t maxPending = 4096) : m_maxPending(maxPending) {}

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
    Scheduled Schedule(std::int64_t nowMs, std::size_t bytes, std::int64_t pauseAfterMs, Write write);

    // The writes due at `nowMs`, in order.
    std::vector<Ready> TakeDue(std::int64_t nowMs);
    // When the next waiting write falls due; nullopt when none waits.
    std::optional<std::int64_t> NextDue() const;
    std::size_t Pending() const;
    // Forgets the waiting writes and the line's timeline (a new line).
    void Clear();

private:
    struct Entry {
        std::size_t bytes;
        std::int64_t pauseAfterMs;
        Write write;
    };
    // Takes the line for one write starting at nowMs; the write with its departure.
    Ready Start(std::int64_t nowMs, Entry entry);

    mutable std::mutex m_lock;
    std::size_t m_maxPending;
    int m_baudRate = 0;
    std::deque<Entry> m_waiting;
    // The line is free (the last write has left) and the pause after it over.
    std::int64_t m_freeAt = 0;
};

} // namespace slate
