#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace slate {

// Keeps the operator's input from every window of the program, as the modal
// progress window does once shown, while the busy display waits to show it.
// A modal window opened meanwhile (a message) takes input as it would over
// the progress window.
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

    bool m_active = false;
    QPointer<QWidget> m_modalAtStart;
};

} // namespace slate
