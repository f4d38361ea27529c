#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace slate {

// Keeps the pauses a sending caller would have made (a wait before each queued
// frame, a wait after each serial write) without blocking the caller: each
// calling thread has its own timeline, and a send runs when its thread would
// have reached it. Sends of one thread keep their order and spacing; threads
// do not hold each other up.
class SendPacer {
public:
    using Action = std::function<void()>;

    explicit SendPacer(std::size_t maxPending = 4096) : m_maxPending(maxPending) {}

    enum class Outcome { RunNow, Scheduled, Rejected };

    // Places `action` on the caller's timeline: it is due `waitBefore` ms after
    // the caller's previous send ended (or after `nowMs`), and holds the caller
    // for `waitAfter` ms more. RunNow: due at once with nothing of this caller
    // pending; the caller runs it itself. Rejected: too many sends pending.
    Outcome Schedule(std::int64_t nowMs, std::int64_t waitBefore, std::int64_t waitAfter, Action action,
                     std::thread::id caller = std::this_thread::get_id());

    // The actions due at `nowMs`, in due order.
    std::vector<Action> TakeDue(std::int64_t nowMs);

    // When the earliest pending send falls due; nullopt when none is pending.
    std::optional<std::int64_t> NextDue() const;

    std::size_t Pending() const;
    void Clear();

private:
    struct Timeline {
        std::int64_t freeAt = 0;
        std::size_t pending = 0;
    };
    struct Entry {
        std::thread::id caller;
        Action action;
    };

    mutable std::mutex m_lock;
    std::size_t m_maxPending;
    std::uint64_t m_seq = 0;
    std::map<std::pair<std::int64_t, std::uint64_t>, Entry> m_due;
    std::unordered_map<std::thread::id, Timeline> m_timelines;
};

} // namespace slate
