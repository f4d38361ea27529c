#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace slate {

class CProgressDlg;

// The busy display: the progress window shown over the main window while the
// main window takes no input. Every way of showing and ending it goes
// through here, so the two always change together.
class BusyDisplay {
public:
    // guard(true) arms the time-out that ends a display nobody ends;
    // guard(false) stops it.
    BusyDisplay(QWidget *window, CProgressDlg *progress, std::function<void(bool)> guard);

    // The upload form: text and a bar, without the time-out.
    void ShowProgressBar(const QString &text, int range, int pos);
    // Shown (with a new text when one is given) or ended.
    void ShowBusy(bool show, const QString *text = nullptr);
    void SetBusyState(int busy);
    // Re-arms the time-out when shown, stops it when not.
    void GuardBusy(bool busy);
    void SetText(const QString &text);

    CProgressDlg *Progress() const { return m_progress; }

private:
    void Present();
    void Dismiss();

    QPointer<QWidget> m_window;
    CProgressDlg *m_progress;
    std::function<void(bool)> m_guard;
};

} // namespace slate
