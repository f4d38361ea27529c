#pragma once

#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "device/files/ScheduleList.h"
#include "projects/CRunScheduleDlg.h"

#include <QDateTime>
#include <QTest>

#include <functional>

namespace slate::test {

// Schedule > Run Schedule with a schedule that applies `file` every day at
// 10:00, saved as `scheduleFile`, browsed to and run on the clock `now`.
inline bool RunADailySchedule(CRunScheduleDlg &runner, const QString &file, const QString &scheduleFile,
                              std::function<QDateTime()> now)
{
    _SCHEDULE_INFO task;
    task.hour = 10;
    task.cycle = _SCHEDULE_INFO::EveryDay;
    task.action = _SCHEDULE_INFO::LoadScene;
    task.SetScenePath(file);
    ScheduleList schedule;
    schedule.tasks = {task};
    if (!schedule.SaveToFile(scheduleFile))
        return false;
    runner.Runner().Hooks().now = std::move(now);
    runner.DialogHooks().chooseFile = [scheduleFile] { return scheduleFile; };
    QTest::mouseClick(runner.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return runner.List()->GetItemCount() == 1; }, 5000))
        return false;
    QTest::mouseClick(runner.Button(CRunScheduleDlg::kRun), Qt::LeftButton);
    return QTest::qWaitFor([&] { return runner.Runner().Running(); }, 5000);
}

} // namespace slate::test
