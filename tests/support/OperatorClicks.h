#pragma once

// A click as an operator makes it: delivered to the widget's top-level
// window at the widget's place in it, so a modal window in the way takes it
// as it would take a person's.
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace slate::test {

// `at` in the widget's own coordinates; its centre when not given. False
// when the widget has no window to click.
inline bool ClickAsOperator(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    if (!widget)
        return false;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!handle)
        return false;
    const QPoint local = at ? *at : widget->rect().center();
    QTest::mouseClick(handle, Qt::LeftButton, {}, widget->mapTo(top, local));
    return true;
}

// The same for a double click.
inline bool DoubleClickAsOperator(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    if (!widget)
        return false;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!handle)
        return false;
    const QPoint local = at ? *at : widget->rect().center();
    QTest::mouseDClick(handle, Qt::LeftButton, {}, widget->mapTo(top, local));
    return true;
}

} // namespace slate::test
