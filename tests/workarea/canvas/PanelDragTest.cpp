// A caption-less panel is moved by its caption strip even where the window
// system cannot move it (no window manager): it follows the mouse itself.
#include "workarea/CaptionlessPanelFrame.h"

#include "support/PanelMouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace slate {
namespace {

TEST(PanelDragTest, APanelFollowsTheMouseFromItsCaptionUntilReleased)
{
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(200, 150, 400, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QPoint start = panel.pos();
    const QPoint pressed = panel.mapToGlobal(QPoint(100, kPanelCaptionHeight / 2));

    ASSERT_TRUE(StartFrameDragAt(&panel, pressed, Qt::LeftButton));
    test::SendMouseTo(panel, QEvent::MouseMove, pressed + QPoint(60, 40));
    EXPECT_EQ(panel.pos(), start + QPoint(60, 40));
    test::SendMouseTo(panel, QEvent::MouseButtonRelease, pressed + QPoint(60, 40));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::SendMouseTo(panel, QEvent::MouseMove, pressed + QPoint(200, 200));
    EXPECT_EQ(panel.pos(), start + QPoint(60, 40));

    // A press in the content starts nothing.
    EXPECT_FALSE(StartFrameDragAt(&panel, panel.mapToGlobal(QPoint(200, 150)), Qt::LeftButton));
}

// A title change repaints only part of the caption strip: every pixel a
// title draws lies in that part, wide glyphs and other scripts too.
TEST(PanelCaptionTest, ATitleChangeRepaintsEveryPixelOfBothTitles)
{
    constexpr int kWidth = 1300;
    const auto caption = [](const QString &title) {
        QImage image(kWidth, kPanelCaptionHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawPanelCaption(painter, kWidth, title);
        return image;
    };
    const QImage untitled = caption(QString());
    const QString titles[] = {
        QStringLiteral("Layer List"), QStringLiteral("WWWWWWWWWW"), QStringLiteral("Щ"),
        QStringLiteral("Список слоёв"), QStringLiteral("图层列表"), QStringLiteral("———"),
        QStringLiteral("fi ffl ij"),
    };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const QImage titled = caption(title);
        QRect drawn;
        for (int y = 0; y < kPanelCaptionHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (titled.pixel(x, y) != untitled.pixel(x, y))
                    drawn |= QRect(x, y, 1, 1);
        ASSERT_FALSE(drawn.isEmpty());
        for (const QRect &repainted :
             {PanelCaptionTextRect(kWidth, QString(), title), PanelCaptionTextRect(kWidth, title, QStringLiteral("x"))}) {
            EXPECT_TRUE(repainted.contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                                   << drawn.height();
            // The close button at the strip's right end is left alone.
            EXPECT_LT(repainted.right(), kWidth - 30);
        }
    }
    // A strip narrower than the title: only the strip.
    EXPECT_EQ(PanelCaptionTextRect(40, QString(), titles[3]), QRect(6, 0, 34, kPanelCaptionHeight));
}

} // namespace
} // namespace slate
