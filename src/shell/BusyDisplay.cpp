#include "shell/BusyDisplay.h"

#include "shell/CProgressDlg.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <utility>

namespace slate {

namespace {

// The operator's question open now: a message box is asked by the program
// and answered by the operator, never the work a display stands for.
QMessageBox *OpenQuestion()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

} // namespace

BusyDisplay::BusyDisplay(QWidget *window, std::function<void(bool)> guard)
    : m_window(window), m_guard(std::move(guard))
{
    m_showTimer.setSingleShot(true);
    m_showTimer.callOnTimeout([this] { ShowHeld(); });
}

CProgressDlg *BusyDisplay::Progress()
{
    if (!m_progress) {
        m_progress = new CProgressDlg(m_window);
        m_progress->hide();
        // The shown progress window keeps input from every other window of the
        // program; disabling the main window instead would restyle and repaint
        // each of its widgets twice per display.
        m_progress->setWindowModality(Qt::ApplicationModal);
        if (m_endedBeforeMade)
            m_progress->SetText(QString());
    }
    return m_progress;
}

void BusyDisplay::Guard(bool on)
{
    if (m_guard)
        m_guard(on);
}

void BusyDisplay::Present(Wait wait, bool topmost)
{
    m_showTimer.stop();
    m_hold.End();
    CProgressDlg *progress = Progress();
    if (m_heldText) {
        progress->SetText(*m_heldText);
        m_heldText.reset();
    }
    m_waitsForProcessor = wait == Wait::ForProcessor;
    Guard(m_waitsForProcessor);
    Reveal(topmost);
}

void BusyDisplay::Reveal(bool topmost)
{
    CProgressDlg *progress = Progress();
    if (QMessageBox *question = OpenQuestion()) {
        // Shown over the question (or its flag changed, which shows it
        // again), the window would take the question's input until the
        // work ends.
        if (progress->isVisible())
            return;
        m_behindQuestion = true;
        m_topmostBehindQuestion = topmost;
        if (m_question != question) {
            m_question = question;
            QObject::connect(question, &QDialog::finished, &m_questionWatch, [this] { QuestionAnswered(); });
            QObject::connect(question, &QObject::destroyed, &m_questionWatch, [this] { QuestionAnswered(); });
        }
        return;
    }
    m_behindQuestion = false;
    // Changing the flag hides a shown window; it is shown again right after.
    if (IsTopmost() != topmost)
        progress->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    progress->show();
    progress->raise();
}

void BusyDisplay::QuestionAnswered()
{
    if (m_question)
        QObject::disconnect(m_question, nullptr, &m_questionWatch, nullptr);
    m_question = nullptr;
    // Ended meanwhile: nothing to show.
    if (m_behindQuestion)
        Reveal(m_topmostBehindQuestion);
}

void BusyDisplay::Dismiss()
{
    m_waitsForProcessor = false;
    Guard(false);
    m_showTimer.stop();
    m_heldText.reset();
    const bool behindQuestion = std::exchange(m_behindQuestion, false);
    if (m_hold.Active() || behindQuestion) {
        m_hold.End();
        // Never shown: nothing stands in front of the windows.
        if (!m_progress || !m_progress->isVisible()) {
            if (m_progress)
                m_progress->HideBar();
            return;
        }
    }
    // The bar goes too, so the next busy display without one shows none.
    if (m_progress) {
        m_progress->hide();
        m_progress->HideBar();
    }
    if (m_window) {
        m_window->raise();
        // Its own windows (the navigation bar, the panels) stay in front of it.
        for (QWidget *owned : QApplication::topLevelWidgets()) {
            if (!owned->isVisible() || owned->isMinimized())
                continue;
            for (const QWidget *owner = owned->parentWidget(); owner; owner = owner->parentWidget())
                if (owner == m_window) {
                    owned->raise();
                    break;
                }
        }
    }
}

void BusyDisplay::ShowProgressBar(const QString &text, int range, int pos)
{
    SetText(text);
    Progress()->ShowBar(range, pos);
    Present(Wait::ForNothing, false);
}

void BusyDisplay::ShowBusy(bool show, const QString *text, Wait wait)
{
    if (!show) {
        Dismiss();
        return;
    }
    if (text)
        SetText(*text);
    Present(wait, false);
}

void BusyDisplay::SetBusyState(int busy, Wait wait)
{
    if (busy != 0)
        Present(wait, true);
    else
        Dismiss();
}

void BusyDisplay::ShowAfterDelay(const QString &text)
{
    // With a question open no input is held: the question keeps it.
    if ((m_progress && m_progress->isVisible()) || m_showDelay <= std::chrono::milliseconds::zero()
        || OpenQuestion()) {
        SetText(text);
        Present(Wait::ForNothing, true);
        return;
    }
    m_heldText = text;
    // As a shown display for the program's own work: no time-out.
    m_waitsForProcessor = false;
    Guard(false);
    if (!m_hold.Active()) {
        m_hold.Begin();
        m_showTimer.start(m_showDelay);
    }
}

void BusyDisplay::ShowHeld()
{
    if (m_hold.Active())
        Present(Wait::ForNothing, true);
}

void BusyDisplay::ProcessorAnswered()
{
    if (m_waitsForProcessor && IsShown())
        Guard(true);
}

void BusyDisplay::SetText(const QString &text)
{
    if (m_hold.Active())
        m_heldText = text;
    else
        Progress()->SetText(text);
}

void BusyDisplay::End()
{
    m_heldText.reset();
    if (m_progress)
        m_progress->SetText(QString());
    else
        m_endedBeforeMade = true;
    Dismiss();
}

void BusyDisplay::GuardExpired()
{
    SetBusyState(0);
    ShowMessage(m_window, MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
}

bool BusyDisplay::IsShown() const
{
    return (m_progress && m_progress->isVisible()) || m_hold.Active() || m_behindQuestion;
}

bool BusyDisplay::IsTopmost() const
{
    return m_progress && m_progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace slate
