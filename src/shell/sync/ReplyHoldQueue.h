#pragma once

#include "shell/sync/SyncTimers.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace slate {

// The replies on the window thread, in arrival order. A handler may hold
// the queue for a while (the pause after the output report): replies that
// arrive meanwhile wait their turn instead of overtaking the hold. At most
// kCapacity wait (a read-back's burst fits): beyond that a flood is dropped
// and counted, so a hold never lets memory grow with the sender's rate.
class ReplyHoldQueue {
public:
    static constexpr int kTimerId = 7004;
    static constexpr std::size_t kCapacity = 8192;

    explicit ReplyHoldQueue(SyncTimers &timers) : timers_(timers) {}

    // Runs the handler now, or after the hold and the replies before it.
    void Run(std::function<void()> handler);
    void Hold(int ms);
    bool Held() const { return held_; }
    std::size_t Waiting() const { return waiting_.size(); }
    std::uint64_t Dropped() const { return dropped_; }

private:
    void Release();

    SyncTimers &timers_;
    std::deque<std::function<void()>> waiting_;
    bool held_ = false;
    std::uint64_t dropped_ = 0;
    std::uint64_t droppedUnreported_ = 0;
};

} // namespace slate
