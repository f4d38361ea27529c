#pragma once

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <functional>
#include <thread>

namespace slate::test {

namespace detail {
inline bool LookUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit, bool runEvents)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        if (runEvents)
            QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
} // namespace detail

// Looks at condition until it holds or limit passes.
inline bool Eventually(const std::function<bool()> &condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    return detail::LookUntil(condition, limit, false);
}

// The same, running the thread's queued events between looks (the tasks
// that other threads post to its windows).
inline bool EventuallyWithEvents(const std::function<bool()> &condition,
                                 std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    return detail::LookUntil(condition, limit, true);
}

// Threads of this process, to see that none was left running.
inline int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace slate::test
