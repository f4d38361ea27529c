// A caption-less panel is moved by its caption strip even where the window
// system cannot move it (no window manager): it follows the mouse itself.
#include "workarea/CaptionlessPanelFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace slate {
namespace {

void SendMouseTo(QWidget &panel, QEvent::Type type, QPoint global)
{
    const QPointF local = panel.mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(&panel, &event);
}

TEST(PanelDragTest, APanelFollowsTheMouseFromItsCaptionUntilReleased)
{
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(200, 150, 400, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QPoint start = panel.pos();
    const QPoint pressed = panel.mapToGlobal(QPoint(100, kPanelCaptionHeight / 2));

    ASSERT_TRUE(StartFrameDragAt(&panel, pressed, Qt::LeftButton));
    SendMouseTo(panel, QEvent::MouseMove, pressed + QPoint(60, 40));
    EXPECT_EQ(panel.pos(), start + QPoint(60, 40));
    SendMouseTo(panel, QEvent::MouseButtonRelease, pressed + QPoint(60, 40));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SendMouseTo(panel, QEvent::MouseMove, pressed + QPoint(200, 200));
    EXPECT_EQ(panel.pos(), start + QPoint(60, 40));

    // A press in the content starts nothing.
    EXPECT_FALSE(StartFrameDragAt(&panel, panel.mapToGlobal(QPoint(200, 150)), Qt::LeftButton));
}

} // namespace
} // namespace slate
