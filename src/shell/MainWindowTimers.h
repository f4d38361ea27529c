#pragma once

#include "shell/MainTimerIds.h"

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace slate {

// The main window's timers by id (MainTimerIds): their default periods, the
// ones that fire once per arming, and the stop of them all at the close.
// Each firing goes to one handler, the window's.
class MainWindowTimers : public MainTimerIds {
public:
    MainWindowTimers(QObject *owner, std::function<void(int timerId)> fired);

    // Shorter periods for tests; set before the timer is armed.
    void SetPeriod(int timerId, int periodMs) { periods_[timerId] = periodMs; }
    int Period(int timerId) const;
    // periodMs < 0: the timer's own period.
    void Start(int timerId, int periodMs = -1);
    void Stop(int timerId);
    bool IsActive(int timerId) const;
    // Those the close stops before the link goes down, then all.
    void StopForClose();
    void StopAll();

private:
    QTimer *timer(int timerId);
    void onTimeout(int timerId);

    QObject *owner_;
    std::function<void(int)> fired_;
    std::map<int, QTimer *> timers_; // children of owner_
    std::map<int, int> periods_;
};

} // namespace slate
