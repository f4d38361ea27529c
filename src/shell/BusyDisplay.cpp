#include "shell/BusyDisplay.h"

#include "shell/CProgressDlg.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"

#include <QWidget>

namespace slate {

BusyDisplay::BusyDisplay(QWidget *window, CProgressDlg *progress, std::function<void(bool)> guard)
    : m_window(window), m_progress(progress), m_guard(std::move(guard))
{
    // The shown progress window keeps input from every other window of the
    // program; disabling the main window instead would restyle and repaint
    // each of its widgets twice per display.
    m_progress->setWindowModality(Qt::ApplicationModal);
}

void BusyDisplay::Guard(bool on)
{
    if (m_guard)
        m_guard(on);
}

void BusyDisplay::Present(Wait wait, bool topmost)
{
    m_waitsForProcessor = wait == Wait::ForProcessor;
    Guard(m_waitsForProcessor);
    // Changing the flag hides a shown window; it is shown again right after.
    if (IsTopmost() != topmost)
        m_progress->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    m_progress->show();
    m_progress->raise();
}

void BusyDisplay::Dismiss()
{
    m_waitsForProcessor = false;
    Guard(false);
    // The bar goes too, so the next busy display without one shows none.
    m_progress->hide();
    m_progress->HideBar();
    if (m_window)
        m_window->raise();
}

void BusyDisplay::ShowProgressBar(const QString &text, int range, int pos)
{
    m_progress->SetText(text);
    m_progress->ShowBar(range, pos);
    Present(Wait::ForNothing, false);
}

void BusyDisplay::ShowBusy(bool show, const QString *text, Wait wait)
{
    if (!show) {
        Dismiss();
        return;
    }
    if (text)
        m_progress->SetText(*text);
    Present(wait, false);
}

void BusyDisplay::SetBusyState(int busy, Wait wait)
{
    if (busy != 0)
        Present(wait, true);
    else
        Dismiss();
}

void BusyDisplay::ProcessorAnswered()
{
    if (m_waitsForProcessor && IsShown())
        Guard(true);
}

void BusyDisplay::SetText(const QString &text)
{
    m_progress->SetText(text);
}

void BusyDisplay::End()
{
    m_progress->SetText(QString());
    Dismiss();
}

void BusyDisplay::GuardExpired()
{
    SetBusyState(0);
    ShowMessage(m_window, MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
}

bool BusyDisplay::IsShown() const
{
    return m_progress->isVisible();
}

bool BusyDisplay::IsTopmost() const
{
    return m_progress->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace slate
