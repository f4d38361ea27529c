#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace slate {

// Runs tasks posted from any thread on the thread of its owner, one posted
// event per task and in the order they were posted (so a task that opens a
// modal window still lets the next ones run inside it). The task itself is
// handed over under our own lock, and the event Qt carries holds nothing of
// ours: ThreadSanitizer sees every hand-over, which it cannot through Qt's
// uninstrumented event queue. A child of its owner: the tasks still waiting
// when the owner goes are dropped with it, and posters must stop before then,
// as with any queued call to the owner.
class ThreadHop : public QObject {
public:
    // Made on the owner's thread.
    explicit ThreadHop(QObject *owner);

    void Post(std::function<void()> task);

protected:
    void customEvent(QEvent *event) override;

private:
    std::mutex lock_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace slate
