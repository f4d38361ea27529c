#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace slate {

// Keeps the operator's input from every window of the program, as the modal
// progress window does once shown, while the busy display waits to show it.
// A modal window opened meanwhile (a message) takes input as it would over
// the progress window. A press made before the hold ends where it began: its
// release reaches its widget (a drag or a pushed button is never left open);
// the release of a press the hold kept is kept with it.
class InputHold : public QObject {
public:
    InputHold() = default;
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    void Begin();
    void End();
    bool Active() const { return m_active; }

    // Whether a hold keeps input from the program's windows now.
    static bool AnyHolds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Blocks() const;
    // Whether the hold keeps an event of the operator's input; notes the
    // presses it keeps, so that their releases are kept too.
    bool Keeps(const QEvent *event);

    bool m_active = false;
    QPointer<QWidget> m_modalAtStart;
    // The presses kept since the hold began.
    Qt::MouseButtons m_keptButtons;
    QSet<int> m_keptKeys;
    bool m_keptTouch = false;
    bool m_keptTablet = false;
};

} // namespace slate
