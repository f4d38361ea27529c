#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>
#include <set>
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

// Runs this thread's events until a marker timer of `ms`, started now, has
// fired. Timers fire in the order they fall due, so every timer due within
// `ms` (a coarse one's slack included) has fired by then however slow the
// machine: "nothing happened" is read from an event, not from a race.
inline void RunTimersDueWithin(int ms)
{
    bool fired = false;
    QObject marker;
    QTimer::singleShot(2 * ms, Qt::PreciseTimer, &marker, [&fired] { fired = true; });
    while (!fired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The ids of this process's threads now.
inline std::set<QString> ThreadIds()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {ids.begin(), ids.end()};
}

// Threads of this process, to see that none was left running.
inline int ThreadCount()
{
    return int(ThreadIds().size());
}

// Threads running now that were not among `before`: threads of earlier
// tests that end meanwhile do not change it, as they would a count.
inline int ThreadsStartedSince(const std::set<QString> &before)
{
    int started = 0;
    for (const QString &id : ThreadIds())
        started += before.count(id) == 0 ? 1 : 0;
    return started;
}

} // namespace slate::test
