#pragma once

#include "device/link/DepartureNotice.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace slate {

// Runs tasks posted from any thread on the thread of its owner, one posted
// event per task and in the order they were posted (so a task that opens a
// modal window still lets the next ones run inside it). The task itself is
// handed over under our own lock, and the event Qt carries holds nothing of
// ours: ThreadSanitizer sees every hand-over, which it cannot through Qt's
// uninstrumented event queue. A child of its owner: when the owner goes, the
// tasks still waiting are dropped, and so is anything posted later through a
// Poster, from whatever thread.
//
// What outsiders can make arrive at any rate (replies, announcements, log
// lines of a stream) is offered rather than posted: at most `capacity` tasks
// wait, an offer beyond that is dropped and counted (one log line per
// flood), and a report of which only the latest counts replaces its waiting
// predecessor in place. The posting thread never waits for the owner.
class ThreadHop : public QObject {
public:
    static constexpr std::size_t kDefaultCapacity = 1024;

    // Posts to a hop for as long as it exists; afterwards posting drops the
    // task. Copyable, and safe to keep on another thread (the link's callback
    // table keeps one per reply key).
    class Poster {
    public:
        // Our own threads' results: never dropped while the hop exists.
        void operator()(std::function<void()> task) const;
        // False when the task was dropped (the hop is full or gone).
        bool Offer(std::function<void()> task) const;
        // As Offer, but a task of the same key still waiting is replaced by
        // this one, keeping its place. Key 0 is no key.
        bool OfferLatest(std::uint64_t key, std::function<void()> task) const;
        // False once the hop is gone.
        bool Alive() const;

    private:
        friend class ThreadHop;
        struct Inbox;
        explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
        std::shared_ptr<Inbox> inbox_;
    };

    // Made on the owner's thread.
    explicit ThreadHop(QObject *owner, std::size_t capacity = kDefaultCapacity);
    ~ThreadHop() override;

    void Post(std::function<void()> task);
    bool Offer(std::function<void()> task) { return poster().Offer(std::move(task)); }
    Poster poster() const { return Poster(inbox_); }
    // Tasks posted and not yet run.
    std::size_t Waiting() const;
    // Offers dropped because the hop was full, since it was made.
    std::uint64_t Dropped() const;

protected:
    void customEvent(QEvent *event) override;

private:
    std::shared_ptr<Poster::Inbox> inbox_;
    std::int64_t m_lastReportMs = 0;
};

// `departed`, told on the hop's thread instead of the link's (dropped once
// the hop is gone); empty stays empty.
DepartureNotice TellOnHop(const ThreadHop::Poster &hop, DepartureNotice departed);

} // namespace slate
