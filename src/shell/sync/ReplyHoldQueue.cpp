/*
 * Runs reply handlers in order. Run calls a handler at once unless the queue is held or others are
 * waiting; otherwise it appends the handler. Hold arms a timer whose expiry calls Release to drain
 * the backlog.
 */
#include "shell/sync/ReplyHoldQueue.h"

#include "device/files/CommandLog.h"

namespace slate {

void ReplyHoldQueue::Run(std::function<void()> handler)
{
    if (held_ || !waiting_.empty()) {
        if (waiting_.size() >= kCapacity) {
            ++dropped_;
            ++droppedUnreported_;
            return;
        }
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
    // A handler may call Hold again, which stops the drain and leaves the rest for the next
    // release.
    while (!held_ && !waiting_.empty()) {
        auto handler = std::move(waiting_.front());
        waiting_.pop_front();
        handler();
    }
    if (waiting_.empty() && droppedUnreported_ != 0) {
        LogCommandText(QStringLiteral("%1 replies were dropped while the replies were held: they arrived faster "
                                      "than they could wait.\n")
                           .arg(droppedUnreported_));
        droppedUnreported_ = 0;
    }
}

} // namespace slate
