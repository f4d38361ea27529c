#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace slate {

// Runs tasks posted from any thread on the thread of its owner, one posted
// event per task and in the order they were posted (so a task that opens a
// modal window still lets the next ones run inside it). The task itself is
// handed over under our own lock, and the event Qt carries holds nothing of
// ours: ThreadSanitizer sees every hand-over, which it cannot through Qt's
// uninstrumented event queue. A child of its owner: when the owner goes, the
// tasks still waiting are dropped, and so is anything posted later through a
// Poster, from whatever thread.
class ThreadHop : public QObject {
public:
    // Posts to a hop for as long as it exists; afterwards posting drops the
    // task. Copyable, and safe to keep on another thread (the link's callback
    // table keeps one per reply key).
    class Poster {
    public:
        void operator()(std::function<void()> task) const;
        // False once the hop is gone.
        bool Alive() const;

    private:
        friend class ThreadHop;
        struct Inbox;
        explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        std::shared_ptr<Inbox> inbox_;
    };

    // Made on the owner's thread.
    explicit ThreadHop(QObject *owner);
    ~ThreadHop() override;

    void Post(std::function<void()> task);
    Poster poster() const { return Poster(inbox_); }
    // Tasks posted and not yet run.
    std::size_t Waiting() const;

protected:
    void customEvent(QEvent *event) override;

private:
    std::shared_ptr<Poster::Inbox> inbox_;
};

} // namespace slate
