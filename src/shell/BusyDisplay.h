#pragma once

#include "shell/InputHold.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace slate {

class CProgressDlg;

// The busy display: the progress window shown over the main window; while it
// shows, no other window of the program takes input (it is modal). Every way
// of showing and ending it goes through here. A question the operator has
// open when a display comes (a message box: File > Exit's, say) stays in
// front and keeps input; the window shows once it is answered.
class BusyDisplay {
public:
    // What a display waits for. Only a wait for the processor has the
    // time-out that ends a display the processor never ends; a display for
    // the program's own work (or one with its own time-out) has none.
    enum class Wait { ForNothing, ForProcessor };

    // guard(true) arms the time-out; guard(false) stops it. The progress
    // window, owned by window, is made when first needed.
    BusyDisplay(QWidget *window, std::function<void(bool)> guard);

    // The upload form: text and a bar, brought to the top but not topmost.
    void ShowProgressBar(const QString &text, int range, int pos);
    // Shown (with a new text when one is given) and brought to the top, or ended.
    void ShowBusy(bool show, const QString *text = nullptr, Wait wait = Wait::ForNothing);
    // Shown topmost, or ended.
    void SetBusyState(int busy, Wait wait = Wait::ForNothing);
    // The program's own short work (a project file read or written): the
    // operator's input is held at once, and the window, with this text, shows
    // topmost only when the work outlasts the show delay. Most saves end
    // before it: nothing is shown or painted for them.
    void ShowAfterDelay(const QString &text);
    // What the delay ends in: a held display shows now.
    void ShowHeld();
    void SetShowDelay(std::chrono::milliseconds delay) { m_showDelay = delay; }
    // The processor reports it is still at work while the display waits for
    // it: the time-out starts again. Nothing otherwise.
    void ProcessorAnswered();
    void SetText(const QString &text);
    // Ended with its text emptied, so the next display starts blank.
    void End();
    // The processor never answered the wait: ended, and the operator is told.
    void GuardExpired();

    // The display is on: its window shown, held back with input held, or
    // waiting behind an open question.
    bool IsShown() const;
    bool WaitsBehindQuestion() const { return m_behindQuestion; }
    bool IsHeld() const { return m_hold.Active(); }
    bool IsTopmost() const;
    bool WaitsForProcessor() const { return m_waitsForProcessor; }
    // The progress window, made (hidden) if it was not yet.
    CProgressDlg *Progress();

private:
    void Present(Wait wait, bool topmost);
    // The window shown (or left where it is) unless a question open before it
    // is to stay in front: then it shows when that question is answered.
    void Reveal(bool topmost);
    void QuestionAnswered();
    void Dismiss();
    void Guard(bool on);

    QPointer<QWidget> m_window;
    CProgressDlg *m_progress = nullptr;
    std::function<void(bool)> m_guard;
    bool m_waitsForProcessor = false;
    InputHold m_hold;
    QTimer m_showTimer;
    std::chrono::milliseconds m_showDelay{300};
    // The text a held display shows with; the label is set only then.
    std::optional<QString> m_heldText;
    // An end before the window was made: it starts blank, as an ended one does.
    bool m_endedBeforeMade = false;
    // On, but not shown while the operator's question is open.
    bool m_behindQuestion = false;
    bool m_topmostBehindQuestion = false;
    QPointer<QWidget> m_question;
    // The context of the watch on the question: gone with the display.
    QObject m_questionWatch;
};

} // namespace slate
