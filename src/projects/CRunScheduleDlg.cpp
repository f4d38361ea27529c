/*
 * Runs a schedule file through ScheduleRunner and shows its tasks along with a clock. Browse reads
 * a chosen file into the shown list. Run starts in two steps: BeginStart checks the path, the user
 * confirms, then the file is read through read() and started() hands the result to FinishStart.
 * m_starting covers the time between those steps. Every read carries a generation number, so
 * answers that arrive after a newer read, a Clear or a Shutdown are dropped. A one-second run
 * timer ticks the runner until it reports the run over, and a clock timer updates the clock only
 * while the window is visible.
 */
#include "projects/CRunScheduleDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "device/tables/TextTables.h"

#include "projects/ScheduleEditor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace slate {
namespace {

// The reference points into the shared text table, so captions follow whatever language that table
// holds.
const QString &ScheduleWord(ScheduleText key) { return g_scheduleTexts()[key]; }

} // namespace

CRunScheduleDlg::CRunScheduleDlg(ScheduleRunnerHooks runnerHooks, Hooks hooks, QWidget *parent)
    : ScheduleDialog(QStringLiteral("Run Schedule"), parent), m_runner(std::move(runnerHooks)), m_hooks(std::move(hooks))
{
    // One table describes all three buttons, so each is built, styled, bound and connected the
    // same way.
    const struct {
        int id;
        const char *caption;
        QRect rect;
        void (CRunScheduleDlg::*handler)();
    } buttons[] = {{kBrowse, "Browse", {10, 10, 110, 32}, &CRunScheduleDlg::OnBrowse},
                   // Wide enough for "Start Schedule" and "Stop Schedule" in every language.
                   {kRun, "Run", {10, 52, 230, 32}, &CRunScheduleDlg::OnRun},
                   {kClear, "Stop", {250, 52, 110, 32}, &CRunScheduleDlg::OnClearSchedule}};
    for (const auto &b : buttons) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromLatin1(b.caption), b.rect, this, b.id);
        button->LoadStdImage(162);
        // Run alone gets a different alternate picture; Browse and Stop use the standard one for
        // both.
        button->LoadAltImage(b.id == kRun ? 32873 : 162);
        // Run shows its pressed picture while the run goes on.
        button->EnableToggle(b.id == kRun);
        button->SetCaptionFont(m_font);
        button->SetCaptionColor(skin::kText);
        bindControl(b.id, button);
        connect(button, &QAbstractButton::clicked, this, b.handler);
    }
    m_path = new CMyEdit(this);
    m_path->setReadOnly(true);
    m_path->setGeometry(130, 13, 526, 26);
    bindControl(kPath, m_path);
    m_clock = new CMyEdit(this);
    m_clock->setReadOnly(true);
    m_clock->setGeometry(476, 55, 180, 26);
    bindControl(kClock, m_clock);
    m_list = makeTaskList(kList, QRect(10, 94, 646, 190));
    setFixedSize(666, 294);

    // The run timer starts only in started() after a successful start. The clock timer starts in
    // showEvent.
    m_runTimer = new QTimer(this);
    m_runTimer->setInterval(1000);
    connect(m_runTimer, &QTimer::timeout, this, &CRunScheduleDlg::OnRunTimer);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &CRunScheduleDlg::OnClockTimer);
    ApplyLanguage();
    // The clock is filled at once, so it is not empty before the window first shows.
    OnClockTimer();
}

CGdipButton *CRunScheduleDlg::Button(int id) const { return controlAs<CGdipButton>(id); }

QString CRunScheduleDlg::ClockText() const { return m_clock->text(); }

void CRunScheduleDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    SetScheduleColumns(m_list, false);
    // The rows' cycle, weekday and method names in the new language too.
    FillScheduleRows(m_list, m_shown);
    // Counting m_starting as running keeps the Stop caption on Run if the language changes while a
    // start's file is still being read.
    showRunning(m_runner.Running() || m_starting);
}

void CRunScheduleDlg::showRunning(bool running)
{
    Button(kRun)->setText(running ? ScheduleWord(ScheduleText::ScheduleStop) : ScheduleWord(ScheduleText::ScheduleStart));
    Button(kRun)->SetChecked(running);
    // Browse and Stop are disabled while running, so the file and the list cannot change under a
    // run.
    Button(kBrowse)->setEnabled(!running);
    Button(kClear)->setEnabled(!running);
}

void CRunScheduleDlg::tell(const QString &text) const
{
    if (m_hooks.message)
        m_hooks.message(text);
}

void CRunScheduleDlg::read(const QString &path, std::function<void(ScheduleFileRead)> done)
{
    // Each read takes a new generation. For example, Browse reads file A as generation 1, then
    // Clear bumps the counter to 2, so A's answer is dropped.
    const quint64 generation = ++m_readGeneration;
    auto answer = [self = QPointer<CRunScheduleDlg>(this), generation, done = std::move(done)](ScheduleFileRead r) {
        if (self && generation == self->m_readGeneration)
            done(std::move(r));
    };
    // Without a readFile hook, ReadScheduleFileAtOnce answers before read returns.
    if (m_hooks.readFile)
        m_hooks.readFile(path, std::move(answer));
    else
        ReadScheduleFileAtOnce(path, answer);
}

void CRunScheduleDlg::OnBrowse()
{
    // This matches the disabled Browse button, for calls that do not come from a click.
    if (m_runner.Running() || m_starting)
        return;
    const QString path = m_hooks.chooseFile ? m_hooks.chooseFile() : QString();
    if (path.isEmpty())
        return;
    // The path is kept as soon as it is chosen, whatever the read's outcome; only the list and the
    // path edit wait for a Loaded answer.
    m_strPath = path;
    // Capturing this is covered by the QPointer check in read's answer, which drops the call once
    // the dialog is gone.
    read(path, [this, path](ScheduleFileRead browse) {
        switch (browse.outcome) {
        case ScheduleFileRead::Unreadable:
            tell(ScheduleWord(ScheduleText::FileOpenFailed));
            return;
        case ScheduleFileRead::TooManyTasks:
            tell(ScheduleEditorTexts::TooManyTasks());
            return;
        case ScheduleFileRead::Loaded:
            break;
        }
        // Only a Loaded answer replaces the shown tasks and the path edit.
        m_shown = std::move(browse.tasks);
        FillScheduleRows(m_list, m_shown);
        m_path->setText(path);
    });
}

void CRunScheduleDlg::OnRun()
{
    // Without a confirm hook every question counts as answered yes.
    auto ask = [this](const QString &q) { return !m_hooks.confirm || m_hooks.confirm(q); };
    if (m_starting) {
        // A click during a start changes nothing, but the running look is applied again.
        showRunning(true); // the file is still being read
        return;
    }
    if (m_runner.Running()) {
        if (!ask(ScheduleWord(ScheduleText::ScheduleStop))) {
            // If the user declines to stop, the running look is restored and the run goes on.
            showRunning(true);
            return;
        }
        m_runner.Stop();
        m_runTimer->stop();
        showRunning(false);
        return;
    }
    // No file chosen, or none at its path, is told before any question: a
    // start asked for first would be refused after the answer.
    switch (m_runner.BeginStart(m_strPath)) {
    case ScheduleRunner::StartResult::NoFile:
        tell(ScheduleWord(ScheduleText::ScheduleSelect));
        showRunning(false);
        return;
    case ScheduleRunner::StartResult::Missing:
        tell(ScheduleWord(ScheduleText::FindFile));
        showRunning(false);
        return;
    // Any other result from BeginStart goes on to the question.
    default:
        break;
    }
    if (!ask(ScheduleWord(ScheduleText::ScheduleStart))) {
        showRunning(false);
        return;
    }
    // Shown as running while the file is read; the answer decides.
    m_starting = true;
    showRunning(true);
    // If a later read, Clear or Shutdown bumps the generation first, started is never called for
    // this read.
    read(m_strPath, [this](ScheduleFileRead r) { started(std::move(r)); });
}

void CRunScheduleDlg::started(ScheduleFileRead read)
{
    // The flag is cleared first, so the closing showRunning reflects only the runner.
    m_starting = false;
    switch (m_runner.FinishStart(std::move(read))) {
    case ScheduleRunner::StartResult::Started:
        m_runTimer->start();
        break;
    case ScheduleRunner::StartResult::TooManyTasks:
        tell(ScheduleEditorTexts::TooManyTasks());
        break;
    // Every other result of FinishStart is reported as a file that could not be opened.
    default:
        tell(ScheduleWord(ScheduleText::FileOpenFailed));
        break;
    }
    // After a failure Running() is false, so the button returns to Start.
    showRunning(m_runner.Running());
}

void CRunScheduleDlg::OnRunTimer()
{
    // Tick returning true means the run is over; the timer stops and the buttons return to their
    // idle state.
    if (m_runner.Tick()) {
        m_runTimer->stop();
        showRunning(false);
    }
}

void CRunScheduleDlg::OnClockTimer()
{
    const QDateTime now = m_runner.Hooks().now ? m_runner.Hooks().now() : QDateTime::currentDateTime();
    // The date fields are printed without padding, and the time fields are padded to two digits,
    // so 9:05:03 becomes 09:05:03.
    m_clock->setText(QString::asprintf("%d/%d/%d %02d:%02d:%02d", now.date().year(), now.date().month(),
                                       now.date().day(), now.time().hour(), now.time().minute(), now.time().second()));
}

void CRunScheduleDlg::OnClearSchedule()
{
    if (m_runner.Running() || m_starting)
        return;
    ++m_readGeneration; // a Browse still reading shows nothing
    // m_shown and the list control are emptied together, keeping FillScheduleRows and the rows in
    // step.
    ClearList();
    m_strPath.clear();
    m_path->clear();
}

void CRunScheduleDlg::ClearList()
{
    m_shown.clear();
    m_list->DeleteAllItems();
}

void CRunScheduleDlg::Shutdown()
{
    ++m_readGeneration; // nothing read may start a run now
    m_starting = false;
    // Shutdown stops the run and both timers whether the window is visible or not.
    m_runner.Stop();
    m_runTimer->stop();
    m_clockTimer->stop();
    ClearList();
}

void CRunScheduleDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The clock ticks only while it can be seen.
    OnClockTimer();
    m_clockTimer->start();
}

void CRunScheduleDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only the clock timer stops here; the run timer keeps going, so a run continues while the
    // window is hidden.
    m_clockTimer->stop();
}

} // namespace slate
