#include "shell/sync/SyncTimers.h"

#include <QTimer>

namespace slate {

QTimer *QtSyncTimers::timer(int id)
{
    auto it = timers_.find(id);
    if (it != timers_.end())
        return it->second;
    auto *t = new QTimer(owner_);
    t->setSingleShot(true);
    // A coarse timer may fire 5 % early: a protocol pause must never be short.
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, owner_, [this, id] {
        // The job may start the same timer again.
        auto job = std::move(jobs_[id]);
        jobs_.erase(id);
        if (job)
            job();
    });
    timers_[id] = t;
    return t;
}

void QtSyncTimers::start(int id, int ms, std::function<void()> job)
{
    QTimer *t = timer(id);
    jobs_[id] = std::move(job);
    t->start(ms);
}

void QtSyncTimers::stop(int id)
{
    auto it = timers_.find(id);
    if (it != timers_.end())
        it->second->stop();
    jobs_.erase(id);
}

bool QtSyncTimers::fire(int id)
{
    if (!isActive(id))
        return false;
    timers_[id]->stop();
    auto job = std::move(jobs_[id]);
    jobs_.erase(id);
    if (job)
        job();
    return true;
}

bool QtSyncTimers::isActive(int id) const
{
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

} // namespace slate
