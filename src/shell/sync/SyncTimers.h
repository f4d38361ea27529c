#pragma once

#include <QObject>

#include <functional>
#include <map>

class QTimer;

namespace slate {

// One-shot continuations of the state-sync classes, by id. The window thread
// never sleeps: a wait of the protocol is a job that runs later. Tests drive
// a manual implementation with their own clock.
class SyncTimers {
public:
    virtual ~SyncTimers() = default;
    // Runs job once after ms; a pending job of the same id is replaced.
    virtual void start(int id, int ms, std::function<void()> job) = 0;
    virtual void stop(int id) = 0;
    virtual bool isActive(int id) const = 0;
};

// Single-shot precise QTimers on the thread of the owner.
class QtSyncTimers : public SyncTimers {
public:
    explicit QtSyncTimers(QObject *owner) : owner_(owner) {}
    void start(int id, int ms, std::function<void()> job) override;
    void stop(int id) override;
    bool isActive(int id) const override;
    // Runs an armed timer's job now, as its time-out would (tests move the
    // clock on instead of waiting); false when it is not armed.
    bool fire(int id);

private:
    QTimer *timer(int id);

    QObject *owner_;
    std::map<int, QTimer *> timers_;
    std::map<int, std::function<void()>> jobs_;
};

} // namespace slate
