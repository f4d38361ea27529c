#pragma once

// A click as a person makes it: on the top-level window at the widget's
// place, so a modal window in front takes it, as it would from a person.
#include <QPoint>
#include <optional>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace slate::test {

// False when the widget's window has no native window to click.
inline bool ClickThroughWindow(QWidget *widget, std::optional<QPoint> at = std::nullopt,
                               Qt::MouseButton button = Qt::LeftButton)
{
    if (!widget)
        return false;
    QWidget *top = widget->window();
    QWindow *handle = top ? top->windowHandle() : nullptr;
    if (!handle || !QTest::qWaitForWindowExposed(handle, 5000))
        return false;
    const QPoint local = at.value_or(widget->rect().center());
    QTest::mouseClick(handle, button, {}, widget->mapTo(top, local));
    return true;
}

} // namespace slate::test
