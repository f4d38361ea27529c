#include "shell/BusyDisplay.h"

#include "shell/CProgressDlg.h"

#include <QWidget>

namespace slate {

BusyDisplay::BusyDisplay(QWidget *window, CProgressDlg *progress, std::function<void(bool)> guard)
    : m_window(window), m_progress(progress), m_guard(std::move(guard))
{
}

void BusyDisplay::Present()
{
    m_progress->show();
    m_progress->raise();
    if (m_window)
        m_window->setEnabled(false);
    m_progress->setEnabled(true);
}

void BusyDisplay::Dismiss()
{
    // The bar goes too, so the next busy display without one shows none.
    m_progress->hide();
    m_progress->HideBar();
    if (m_window) {
        m_window->setEnabled(true);
        m_window->raise();
    }
}

void BusyDisplay::ShowProgressBar(const QString &text, int range, int pos)
{
    m_progress->SetText(text);
    m_progress->ShowBar(range, pos);
    Present();
}

void BusyDisplay::GuardBusy(bool busy)
{
    if (m_guard)
        m_guard(busy);
}

void BusyDisplay::ShowBusy(bool show, const QString *text)
{
    GuardBusy(show);
    if (show) {
        if (text)
            m_progress->SetText(*text);
        Present();
    } else {
        Dismiss();
    }
}

void BusyDisplay::SetBusyState(int busy)
{
    ShowBusy(busy != 0);
}

void BusyDisplay::SetText(const QString &text)
{
    m_progress->SetText(text);
}

} // namespace slate
