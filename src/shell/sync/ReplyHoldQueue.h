#pragma once

#include "shell/sync/SyncTimers.h"

#include <deque>
#include <functional>

namespace slate {

// The replies on the window thread, in arrival order. A handler may hold
// the queue for a while (the pause after the output report): replies that
// arrive meanwhile wait their turn instead of overtaking the hold.
class ReplyHoldQueue {
public:
    static constexpr int kTimerId = 7004;

    explicit ReplyHoldQueue(SyncTimers &timers) : timers_(timers) {}

    // Runs the handler now, or after the hold and the replies before it.
    void Run(std::function<void()> handler);
    void Hold(int ms);
    bool Held() const { return held_; }
    std::size_t Waiting() const { return waiting_.size(); }

private:
    void Release();

    SyncTimers &timers_;
    std::deque<std::function<void()>> waiting_;
    bool held_ = false;
};

} // namespace slate
