#pragma once

// A click as a person makes it: delivered to the top-level window that shows
// the widget, at the widget's place in it, so a modal window elsewhere
// blocks it as it blocks the mouse.
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace slate::test {

// False when the widget's window has no native window to click.
inline bool ClickThroughWindow(QWidget *widget, QPoint at = {})
{
    if (!widget)
        return false;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!handle)
        return false;
    if (at.isNull())
        at = widget->rect().center();
    QTest::mouseClick(handle, Qt::LeftButton, {}, widget->mapTo(top, at));
    return true;
}

} // namespace slate::test
