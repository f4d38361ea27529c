#include "device/link/ThreadHop.h"

#include <QCoreApplication>
#include <QEvent>

namespace slate {

ThreadHop::ThreadHop(QObject *owner) : QObject(owner) {}

void ThreadHop::Post(std::function<void()> task)
{
    {
        std::lock_guard lock(lock_);
        tasks_.push_back(std::move(task));
    }
    // Only "one more task": customEvent never reads the event.
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void ThreadHop::customEvent(QEvent *)
{
    std::function<void()> task;
    {
        std::lock_guard lock(lock_);
        if (tasks_.empty())
            return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
}

} // namespace slate
