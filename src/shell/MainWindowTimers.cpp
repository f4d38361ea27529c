/*
 * Keeps one QTimer per main-window timer id, made on first use as a child of the owner, and routes
 * each timeout to the handler set with Handle. Periods come from SetPeriod overrides, else from a
 * fixed table. Ids not in the repeating list are stopped as they fire, so they fire once per
 * Start. The close stops a fixed set first, then all.
 */
#include "shell/MainWindowTimers.h"

#include <QTimer>

namespace slate {

namespace {

// Timers that keep running after they fire; every other one fires once per arming.
bool IsRepeating(int id)
{
    switch (id) {
    case MainTimerIds::kTimerWatchdog:
    case MainTimerIds::kTimerTitle:
    case MainTimerIds::kTimerIdleLogout:
    case MainTimerIds::kTimerDevicePoll:
    case MainTimerIds::kTimerSilentPoll:
        return true;
    default:
        return false;
    }
}

// Periods in milliseconds: 240000 is four minutes for the background load, and 1800000 is thirty
// minutes before the idle logout. Any id not listed gets one second.
int DefaultPeriod(int id)
{
    switch (id) {
    case MainTimerIds::kTimerBackgroundLoad: return 240000;
    case MainTimerIds::kTimerWatchdog: return 35000;
    case MainTimerIds::kTimerTitle: return 5000;
    case MainTimerIds::kTimerListenerRestart: return 5000;
    case MainTimerIds::kTimerIdleLogout: return 1800000;
    case MainTimerIds::kTimerDevicePoll: return 2000;
    case MainTimerIds::kTimerSilentPoll: return 10000;
    case MainTimerIds::kTimerBusyGuard: return 60000;
    default: return 1000;
    }
}

// Stopped by the close before the link goes down, so none of them sends or
// shows anything while the program ends.
constexpr int kStoppedAtClose[] = {
    MainTimerIds::kTimerWatchdog,
    MainTimerIds::kTimerSilentPoll,
    MainTimerIds::kTimerBackgroundLoad,
    MainTimerIds::kTimerTitle,
    MainTimerIds::kTimerListenerRestart,
};

} // namespace

int MainWindowTimers::Period(int timerId) const
{
    // A period set with SetPeriod wins over the table, whether or not the timer exists yet.
    auto it = periods_.find(timerId);
    return it != periods_.end() ? it->second : DefaultPeriod(timerId);
}

QTimer *MainWindowTimers::timer(int timerId)
{
    // The slot is made on first use. The timeout is connected only then, so each timeout calls
    // onTimeout once, however often the timer is started.
    QTimer *&slot = timers_[timerId];
    if (!slot) {
        slot = new QTimer(owner_);
        QObject::connect(slot, &QTimer::timeout, owner_, [this, timerId] { onTimeout(timerId); });
    }
    return slot;
}

void MainWindowTimers::onTimeout(int timerId)
{
    // The one-shot timer is stopped before its handler runs, so a handler that calls Start again
    // leaves it armed. A stop after the handler would undo that re-arm.
    if (!IsRepeating(timerId))
        Stop(timerId);
    Fire(timerId);
}

void MainWindowTimers::Fire(int timerId)
{
    auto it = handlers_.find(timerId);
    if (it != handlers_.end() && it->second)
        it->second();
}

void MainWindowTimers::Start(int timerId, int periodMs)
{
    // Starting a timer that is already running restarts its count from the full period.
    timer(timerId)->start(periodMs < 0 ? Period(timerId) : periodMs);
}

void MainWindowTimers::Stop(int timerId)
{
    // An id never started has no timer, so stopping it does nothing.
    auto it = timers_.find(timerId);
    if (it != timers_.end())
        it->second->stop();
}

bool MainWindowTimers::IsActive(int timerId) const
{
    auto it = timers_.find(timerId);
    return it != timers_.end() && it->second->isActive();
}

void MainWindowTimers::StopForClose()
{
    // Only the five listed ids stop here; the rest keep running until StopAll.
    for (int id : kStoppedAtClose)
        Stop(id);
}

void MainWindowTimers::StopAll()
{
    // Only timers already made are stopped; ids never started have none.
    for (auto &[id, t] : timers_)
        t->stop();
}

} // namespace slate
