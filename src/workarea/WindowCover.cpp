/*
 * Walks the program's top-level windows to find one over a widget's own window at a global point
 * that either belongs to it through the parent chain or stays on top.
 */
#include "workarea/WindowCover.h"

#include <QApplication>
#include <QWidget>

namespace slate {

namespace {

bool WindowOwnedBy(const QWidget *window, const QWidget *owner)
{
    // Starts at the parent, so a window never counts as owning itself.
    for (const QWidget *up = window->parentWidget(); up; up = up->parentWidget())
        if (up == owner)
            return true;
    return false;
}

bool WindowTakesInput(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type != Qt::ToolTip && type != Qt::Desktop && !window->testAttribute(Qt::WA_TransparentForMouseEvents)
           && !window->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

} // namespace

bool CoveredByOwnWindowAt(const QWidget *widget, QPoint globalPoint)
{
    if (!widget)
        return false;
    const QWidget *below = widget->window();
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        // Skipped: the widget's own window, hidden or minimised windows, and windows that let
        // input pass through.
        if (window == below || !window->isVisible() || window->isMinimized() || !WindowTakesInput(window))
            continue;
        // The frame geometry includes the decoration, so a title bar over the point counts.
        if (!window->frameGeometry().contains(globalPoint))
            continue;
        if (WindowOwnedBy(window, below) || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    }
    return false;
}

} // namespace slate
