#include "projects/ScheduleRunner.h"

#include <QFileInfo>

namespace slate {

QDateTime ScheduleRunner::now() const { return hooks_.now ? hooks_.now() : QDateTime::currentDateTime(); }

ScheduleRunner::StartResult ScheduleRunner::Start(const QString &path)
{
    const StartResult begun = BeginStart(path);
    return begun == StartResult::Reading ? FinishStart(ReadScheduleFile(path)) : begun;
}

ScheduleRunner::StartResult ScheduleRunner::BeginStart(const QString &path)
{
    running_ = false;
    if (path.isEmpty())
        return StartResult::NoFile;
    if (!QFileInfo(path).isFile())
        return StartResult::Missing;
    return StartResult::Reading;
}

ScheduleRunner::StartResult ScheduleRunner::FinishStart(ScheduleFileRead read)
{
    running_ = false;
    switch (read.outcome) {
    case ScheduleFileRead::Unreadable:
        return StartResult::Unreadable;
    case ScheduleFileRead::TooManyTasks:
        return StartResult::TooManyTasks;
    case ScheduleFileRead::Loaded:
        break;
    }
    list_ = ScheduleList{};
    list_.tasks = std::move(read.tasks);
    // Tasks count from the moment the run starts, not from earlier seconds.
    list_.lastChecked = now().toSecsSinceEpoch() - 1;
    running_ = true;
    return StartResult::Started;
}

bool ScheduleRunner::Tick()
{
    if (!running_)
        return false;
    const QDateTime at = now();
    // Every task that fell due since the last check, each once.
    while (const _SCHEDULE_INFO *due = FindDueSchedule(list_, at)) {
        const _SCHEDULE_INFO task = *due;
        carryOut(task);
        const QDateTime when = QDateTime::fromSecsSinceEpoch(*list_.lastChecked);
        if (ended(when)) {
            running_ = false;
            return true;
        }
    }
    return false;
}

void ScheduleRunner::carryOut(const _SCHEDULE_INFO &task)
{
    if (task.action == _SCHEDULE_INFO::LoadScene) {
        const QString path = task.ScenePath();
        // A task whose file is gone is skipped; the run goes on.
        if (!path.isEmpty() && QFileInfo(path).isFile() && hooks_.loadFile)
            hooks_.loadFile(path);
    } else if (task.action == _SCHEDULE_INFO::RecallPreset) {
        if (task.preset >= 0 && task.preset < 16 && hooks_.recallPreset)
            hooks_.recallPreset(task.preset);
    }
}

bool ScheduleRunner::ended(const QDateTime &at) const
{
    // Ended when nothing repeats and no once-task lies after this second,
    // wherever it stands in the list.
    for (const _SCHEDULE_INFO &task : list_.tasks) {
        if (task.cycle == _SCHEDULE_INFO::EveryDay || task.cycle == _SCHEDULE_INFO::Weekly)
            return false;
        if (task.cycle != _SCHEDULE_INFO::Once)
            continue;
        const QDateTime when(QDate(task.year, task.month, task.day), QTime(task.hour, task.minute, task.second));
        if (when.isValid() && when > at)
            return false;
    }
    return true;
}

} // namespace slate
