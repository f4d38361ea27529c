#pragma once

// A click as an operator makes it: delivered to the widget's top-level
// window at the widget's place in it, so a modal window in the way takes it
// as it would take a person's.
#include "shell/InputHold.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <utility>

namespace slate::test {

namespace detail {
// The window a click on `widget` reaches and the point in it; nothing when
// the widget has no window to click.
inline std::optional<std::pair<QWindow *, QPoint>> OperatorClickTarget(QWidget *widget, std::optional<QPoint> at)
{
    if (!widget)
        return std::nullopt;
    QWidget *top = widget->window();
    QWindow *handle = top->windowHandle();
    if (!handle)
        return std::nullopt;
    const QPoint local = at ? *at : widget->rect().center();
    return std::make_pair(handle, widget->mapTo(top, local));
}
} // namespace detail

// `at` in the widget's own coordinates; its centre when not given. False
// when the widget has no window to click.
inline bool ClickAsOperator(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    const auto target = detail::OperatorClickTarget(widget, at);
    if (target)
        QTest::mouseClick(target->first, Qt::LeftButton, {}, target->second);
    return target.has_value();
}

// The same for a double click.
inline bool DoubleClickAsOperator(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    const auto target = detail::OperatorClickTarget(widget, at);
    if (target)
        QTest::mouseDClick(target->first, Qt::LeftButton, {}, target->second);
    return target.has_value();
}

// Text typed into an edit: Latin letters as keys; any other character as an
// input method gives it, one commit each.
inline void TypeAsOperator(QWidget *edit, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(edit, char(c.unicode()));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(edit, &commit);
    }
}

// Whether the operator can act on `widget`: it is enabled, no modal window
// (the busy display, a dialog) stands in the way of its window, and the busy
// display does not hold input while it waits to show.
inline bool TakesInput(const QWidget *widget)
{
    if (!widget || !widget->isEnabled() || InputHold::AnyHolds())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == widget->window() || modal->isAncestorOf(widget->window());
}

} // namespace slate::test
