#include "shell/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace slate {

namespace {

// The holds in force; the window thread alone touches them.
std::vector<const InputHold *> &activeInputHolds()
{
    static std::vector<const InputHold *> holds;
    return holds;
}

bool isOperatorInput(const QObject *watched, const QEvent *event)
{
    // The operator's input goes to widgets and windows. Events posted from
    // other threads to plain objects (the thread hops) are not read at all:
    // they were handed over inside the toolkit, where the thread checker
    // cannot see the hand-over.
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // The window manager's close; the program's own closes pass.
        return event->spontaneous() && watched->isWindowType();
    default:
        return false;
    }
}

} // namespace

InputHold::~InputHold()
{
    End();
}

void InputHold::Begin()
{
    if (m_active)
        return;
    m_active = true;
    m_modalAtStart = QApplication::activeModalWidget();
    m_keptButtons = {};
    m_keptKeys.clear();
    m_keptTouch = m_keptTablet = false;
    activeInputHolds().push_back(this);
    qApp->installEventFilter(this);
}

void InputHold::End()
{
    if (!m_active)
        return;
    m_active = false;
    if (qApp)
        qApp->removeEventFilter(this);
    auto &holds = activeInputHolds();
    holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
}

bool InputHold::Blocks() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == m_modalAtStart;
}

bool InputHold::AnyHolds()
{
    const auto &holds = activeInputHolds();
    return std::any_of(holds.begin(), holds.end(), [](const InputHold *hold) { return hold->Blocks(); });
}

bool InputHold::Keeps(const QEvent *event)
{
    // An event kept at the window never reaches its widget, so each press and
    // release is seen here once.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_keptButtons |= static_cast<const QMouseEvent *>(event)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
        const bool kept = m_keptButtons.testFlag(button);
        m_keptButtons.setFlag(button, false);
        return kept;
    }
    case QEvent::KeyPress: {
        // A key held down since before the hold repeats: the repeats are
        // kept, its release is not.
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            m_keptKeys.insert(key->key());
        return true;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->isAutoRepeat())
            return true;
        return m_keptKeys.remove(key->key());
    }
    case QEvent::TouchBegin:
        m_keptTouch = true;
        return true;
    case QEvent::TouchEnd:
        return std::exchange(m_keptTouch, false);
    case QEvent::TabletPress:
        m_keptTablet = true;
        return true;
    case QEvent::TabletRelease:
        return std::exchange(m_keptTablet, false);
    default:
        return true;
    }
}

bool InputHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!isOperatorInput(watched, event) || !Blocks())
        return false;
    if (!Keeps(event))
        return false;
    // An accepted override keeps the key from reaching a shortcut; the key
    // itself is held next.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

} // namespace slate
