#pragma once

#include "device/files/ScheduleList.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace slate {

// What the runner carries tasks out with; window thread.
struct ScheduleRunnerHooks {
    std::function<QDateTime()> now;                  // the local time; unset: the system clock
    std::function<void(int presetIndex)> recallPreset; // 0x010E [0, i], then the processor's reports
    std::function<void(const QString &path)> loadFile; // a scene or project file, with progress
};

// Runs a schedule file: each check looks at every second since the one
// before (so a late or stalled timer misses nothing), carries each due task
// out once, and ends the run when no task can come any more.
class ScheduleRunner {
public:
    enum class StartResult { Started, NoFile, Missing, Unreadable, TooManyTasks, Reading };

    explicit ScheduleRunner(ScheduleRunnerHooks hooks = {}) : hooks_(std::move(hooks)) {}
    ScheduleRunnerHooks &Hooks() { return hooks_; }

    // Reads the file at once and starts.
    StartResult Start(const QString &path);
    // A start in two steps, the file read between them (off the window
    // thread): Reading when the file is there to be read, else why not.
    StartResult BeginStart(const QString &path);
    StartResult FinishStart(ScheduleFileRead read);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    const ScheduleList &Tasks() const { return list_; }

    // One check (the one-second timer); true when the run ended with it.
    bool Tick();

private:
    QDateTime now() const;
    void carryOut(const _SCHEDULE_INFO &task);
    bool ended(const QDateTime &at) const;

    ScheduleRunnerHooks hooks_;
    ScheduleList list_;
    bool running_ = false;
};

} // namespace slate
