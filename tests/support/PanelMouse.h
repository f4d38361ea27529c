#pragma once

// A left-button mouse event at a point of the screen, handed straight to a
// panel as the toolkit hands one on from the window system: the panel's own
// place converts it, nothing else.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace slate::test {

inline void SendMouseTo(QWidget &panel, QEvent::Type type, QPoint global)
{
    const QPointF local = panel.mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(&panel, &event);
}

} // namespace slate::test
