#include "shell/sync/ReplyHoldQueue.h"

namespace slate {

void ReplyHoldQueue::Run(std::function<void()> handler)
{
    if (held_ || !waiting_.empty()) {
        waiting_.push_back(std::move(handler));
        return;
    }
    handler();
}

void ReplyHoldQueue::Hold(int ms)
{
    held_ = true;
    timers_.start(kTimerId, ms, [this] { Release(); });
}

void ReplyHoldQueue::Release()
{
    held_ = false;
    while (!held_ && !waiting_.empty()) {
        auto handler = std::move(waiting_.front());
        waiting_.pop_front();
        handler();
    }
}

} // namespace slate
