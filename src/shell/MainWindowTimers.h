#pragma once

#include "shell/MainTimerIds.h"

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace slate {

// The main window's timers by id (MainTimerIds): their default periods, the
// ones that fire once per arming, and the stop of them all at the close.
// Each timer's firing goes to the handler its owner set.
class MainWindowTimers : public MainTimerIds {
public:
    explicit MainWindowTimers(QObject *owner) : owner_(owner) {}

    // What a timer's firing does; a timer without a handler does nothing.
    void Handle(int timerId, std::function<void()> handler) { handlers_[timerId] = std::move(handler); }
    void Fire(int timerId);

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
    std::map<int, std::function<void()>> handlers_;
    std::map<int, QTimer *> timers_; // children of owner_
    std::map<int, int> periods_;
};

} // namespace slate
