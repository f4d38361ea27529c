// Which windows lie over a window at a point, as a drop sees them: the
// shown windows it owns at any depth and those kept on top of every window;
// not a drag's picture, a hidden or minimised window, one that takes no
// input, or a window of nobody that the window manager may keep behind it.
#include "workarea/WindowCover.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

namespace slate {
namespace {

TEST(WindowCover, OnlyShownWindowsOwnedOrKeptOnTopCoverAWindow)
{
    QWidget main;
    main.setGeometry(100, 100, 400, 300);
    auto *canvas = new QWidget(&main);
    canvas->setGeometry(0, 0, 400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QPoint point = main.mapToGlobal(QPoint(200, 150));
    const QPoint beside = main.mapToGlobal(QPoint(20, 20));
    EXPECT_FALSE(CoveredByOwnWindowAt(canvas, point));
    EXPECT_FALSE(CoveredByOwnWindowAt(nullptr, point));

    QWidget panel(&main, Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(QRect(beside + QPoint(300, 200), QSize(10, 10)));
    panel.show();

    enum class Shown { Shown, Hidden, Minimised };
    struct Case {
        const char *window;
        QWidget *owner;
        Qt::WindowFlags flags;
        Shown shown;
        bool covers;
    };
    const Case cases[] = {
        {"a panel of the window", &main, Qt::Tool | Qt::FramelessWindowHint, Shown::Shown, true},
        {"a dialog of the window", &main, Qt::Dialog, Shown::Shown, true},
        {"a window of one of its panels", &panel, Qt::Dialog, Shown::Shown, true},
        {"a window of nobody kept on top", nullptr, Qt::Window | Qt::WindowStaysOnTopHint, Shown::Shown, true},
        {"a drag's picture", &main, Qt::ToolTip | Qt::FramelessWindowHint, Shown::Shown, false},
        {"a hidden panel", &main, Qt::Tool | Qt::FramelessWindowHint, Shown::Hidden, false},
        {"a minimised dialog", &main, Qt::Dialog, Shown::Minimised, false},
        {"a window taking no input", &main, Qt::Tool | Qt::WindowTransparentForInput, Shown::Shown, false},
        {"a window of nobody", nullptr, Qt::Window, Shown::Shown, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        auto window = std::make_unique<QWidget>(c.owner, c.flags);
        window->setGeometry(QRect(point - QPoint(50, 40), QSize(100, 80)));
        switch (c.shown) {
        case Shown::Shown: window->show(); break;
        case Shown::Hidden: break;
        case Shown::Minimised: window->showMinimized(); break;
        }
        EXPECT_EQ(CoveredByOwnWindowAt(canvas, point), c.covers);
        // Only where it lies.
        EXPECT_FALSE(CoveredByOwnWindowAt(canvas, beside));
    }
}

} // namespace
} // namespace slate
