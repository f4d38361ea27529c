#pragma once

#include "shell/InputHold.h"
#include "workarea/BusyWait.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace slate {

class CProgressDlg;

// The busy display: the progress window shown over the main window; while it
// shows, no other window of the program takes input (it is modal). Every way
// of showing and ending it goes through here, each for its own wait
// (BusyWait): a wait ends only its own display, and the window goes once no
// wait holds it, showing meanwhile the text of the wait shown last. A
// question the operator has open when a display comes (a message box: File >
// Exit's, say) stays in front and keeps input; the window shows once it is
// answered.
class BusyDisplay {
public:
    // guard(true) arms the time-out of the waits for the processor
    // (GuardedBusyWait); guard(false) stops it. The progress window, owned
    // by window, is made when first needed.
    BusyDisplay(QWidget *window, std::function<void(bool)> guard);

    // Shown for `wait` with its text, over the waits shown before it, and
    // brought to the top; a wait shown again takes its new text. `stop`,
    // when given, is the operator's way to end the wait from the window (its
    // Stop button, Esc); it ends the wait's display itself.
    void Show(BusyWait wait, const QString &text, std::function<void()> stop = {});
    // As Show, but a window already shown for another wait is left as it is.
    void Join(BusyWait wait, const QString &text, std::function<void()> stop = {});
    // The upload form: the wait's text and a bar, brought to the top.
    void ShowProgressBar(BusyWait wait, const QString &text, int range, int pos);
    // The program's own short work (a project file read or written): the
    // operator's input is held at once, and the window, with this text, shows
    // only when the work outlasts the show delay. Most saves end before it:
    // nothing is shown or painted for them.
    void ShowAfterDelay(BusyWait wait, const QString &text);
    // What the delay ends in: a held display shows now.
    void ShowHeld();
    void SetShowDelay(std::chrono::milliseconds delay) { m_showDelay = delay; }
    // The processor reports it is still at work while a display waits for
    // it: the time-out starts again. Nothing otherwise.
    void ProcessorAnswered();
    // The display of `wait` ends; nothing when it holds none.
    void End(BusyWait wait);
    // The processor's job-done report: the waits for its jobs end (EndedByJobDone).
    void EndJobs();
    // Every wait for the processor's answer ends (the link is gone). True
    // when one held the display.
    bool EndGuardedWaits();
    // The time-out passed without the processor's answer: its waits end,
    // and the operator is told. True when one held the display.
    bool GuardExpired();
    // The operator's Stop on the window (its button, Esc): the waits that
    // offer one are stopped.
    void StopByOperator();

    bool Holds(BusyWait wait) const;
    // The display is on: its window shown, held back with input held, or
    // waiting behind an open question.
    bool IsShown() const;
    bool WaitsBehindQuestion() const { return m_behindQuestion; }
    bool IsHeld() const { return m_hold.Active(); }
    bool IsTopmost() const;
    // A wait for the processor's answer holds it (the time-out runs).
    bool WaitsForProcessor() const;
    bool OffersStop() const;
    // The progress window, made (hidden) if it was not yet.
    CProgressDlg *Progress();

private:
    struct Holder {
        BusyWait wait;
        QString text;
        std::optional<std::pair<int, int>> bar; // range, position
        std::function<void()> stop;
        // Shown only when the work outlasts the delay.
        bool delayed = false;
    };
    enum class Place { Top, Under };

    Holder &Hold(BusyWait wait, Place place);
    // The wait's text and stop, shown now.
    void Put(Holder &holder, const QString &text, std::function<void()> stop);
    std::vector<Holder>::iterator Find(BusyWait wait);
    std::vector<Holder>::const_iterator Find(BusyWait wait) const;
    // Ends the waits `ending` holds true for; true when one held the display.
    template <class Ending> bool EndWhere(Ending ending);
    // The window as the holders say: shown with the latest one's text, held
    // back, or gone.
    void Update();
    // The window shown (or left where it is) unless a question open before it
    // is to stay in front: then it shows when that question is answered.
    void Reveal(bool topmost);
    void QuestionAnswered();
    void Dismiss();
    void Guard(bool on);

    QPointer<QWidget> m_window;
    CProgressDlg *m_progress = nullptr;
    std::function<void(bool)> m_guard;
    // In the order shown: the last one's text shows.
    std::vector<Holder> m_holders;
    bool m_guarded = false;
    InputHold m_hold;
    QTimer m_showTimer;
    std::chrono::milliseconds m_showDelay{300};
    // On, but not shown while the operator's question is open.
    bool m_behindQuestion = false;
    bool m_topmostBehindQuestion = false;
    QPointer<QWidget> m_question;
    // The context of the watch on the question: gone with the display.
    QObject m_questionWatch;
};

} // namespace slate
