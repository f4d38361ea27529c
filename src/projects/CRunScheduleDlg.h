#pragma once

#include "projects/ScheduleDialog.h"
#include "projects/ScheduleFileJob.h"
#include "projects/ScheduleRunner.h"

#include <functional>

class QTimer;

namespace slate {

class CGdipButton;
class CListCtrlCl;
class CMyEdit;

// The schedule runner: shows a schedule file's tasks and a clock, and while
// running checks every second for the task due now. A run goes on while the
// window is hidden.
class CRunScheduleDlg : public ScheduleDialog {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32874,
        kBrowse = 33046,
        kPath = 33052,
        kRun = 33049,
        kClear = 33048,
        kClock = 33050,
        kList = 33047,
        kTimerRun = 30,
        kTimerClock = 31,
    };

    struct Hooks {
        std::function<QString()> chooseFile; // empty: cancelled
        std::function<void(const QString &text)> message;
        std::function<bool(const QString &question)> confirm;
        ScheduleFileReader readFile; // unset: read at once
    };

    CRunScheduleDlg(ScheduleRunnerHooks runnerHooks, Hooks hooks, QWidget *parent = nullptr);

    ScheduleRunner &Runner() { return m_runner; }
    Hooks &DialogHooks() { return m_hooks; }
    QString SchedulePath() const { return m_strPath; }
    CListCtrlCl *List() const { return m_list; }
    CGdipButton *Button(int id) const;
    QString ClockText() const;
    // A Run's file is being read: the run starts when it has been.
    bool Starting() const { return m_starting; }
    QTimer *RunTimer() const { return m_runTimer; }

    void OnBrowse();
    void OnRun();
    void OnClearSchedule();
    void ClearList();
    // The main window closes: the run stops and the list empties.
    void Shutdown();
    void ApplyLanguage();
    // Timer 30: one check of the run.
    void OnRunTimer();
    void OnClockTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showRunning(bool running);
    void read(const QString &path, std::function<void(ScheduleFileRead)> done);
    void tell(const QString &text) const;
    void started(ScheduleFileRead read);

    ScheduleRunner m_runner;
    Hooks m_hooks;
    CListCtrlCl *m_list = nullptr;
    CMyEdit *m_path = nullptr;
    CMyEdit *m_clock = nullptr;
    QTimer *m_runTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QString m_strPath;
    QList<_SCHEDULE_INFO> m_shown; // the tasks of the shown list
    bool m_starting = false;
    quint64 m_readGeneration = 0; // a read's answer counts only while it is the last
};

} // namespace slate
