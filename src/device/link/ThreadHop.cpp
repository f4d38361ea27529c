#include "device/link/ThreadHop.h"

#include <QCoreApplication>
#include <QEvent>

namespace slate {

struct ThreadHop::Poster::Inbox {
    std::mutex lock;
    std::deque<std::function<void()>> tasks;
    QObject *target = nullptr; // null once the hop is gone
};

void ThreadHop::Poster::operator()(std::function<void()> task) const
{
    if (!inbox_ || !task)
        return;
    std::lock_guard lock(inbox_->lock);
    if (!inbox_->target)
        return;
    inbox_->tasks.push_back(std::move(task));
    // Under the lock: the hop cannot be destroyed between the check and the
    // post. The event only says "one more task": customEvent never reads it.
    QCoreApplication::postEvent(inbox_->target, new QEvent(QEvent::User));
}

bool ThreadHop::Poster::Alive() const
{
    if (!inbox_)
        return false;
    std::lock_guard lock(inbox_->lock);
    return inbox_->target != nullptr;
}

ThreadHop::ThreadHop(QObject *owner) : QObject(owner), inbox_(std::make_shared<Poster::Inbox>())
{
    inbox_->target = this;
}

ThreadHop::~ThreadHop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(inbox_->lock);
        inbox_->target = nullptr;
        dropped.swap(inbox_->tasks);
    }
    // The tasks (and what they hold) go outside the lock.
}

void ThreadHop::Post(std::function<void()> task)
{
    poster()(std::move(task));
}

std::size_t ThreadHop::Waiting() const
{
    std::lock_guard lock(inbox_->lock);
    return inbox_->tasks.size();
}

void ThreadHop::customEvent(QEvent *)
{
    std::function<void()> task;
    {
        std::lock_guard lock(inbox_->lock);
        if (inbox_->tasks.empty())
            return;
        task = std::move(inbox_->tasks.front());
        inbox_->tasks.pop_front();
    }
    task();
}

} // namespace slate
