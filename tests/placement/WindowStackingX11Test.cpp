// Which window is in front on a real screen under a window manager: every
// window the main menu opens stays in front of the main window when the
// operator clicks the main window (its menu bar) and the window manager
// raises it, as a window the main window owns does.
#include "shell/ShellFixture.h"

#include "placement/ProgramWindows.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "workarea/CNavigationDlg.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <memory>

namespace slate {
namespace {

struct WindowStackingX11Test : testing_support::ShellFixture {
    std::unique_ptr<QWidget> probe;

    void TearDown() override
    {
        probe.reset();
        ShellFixture::TearDown();
    }

    void Start()
    {
        prepare();
        startWindow();
        test::ShowFramed(*window);
    }

    // Returns once the window manager has handled every request sent before:
    // it handles them in order, so a move of a probe window of ours, seen
    // come back, comes after them (a raise among them).
    bool WindowManagerCaughtUp()
    {
        if (!probe) {
            probe = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus);
            probe->setGeometry(0, 0, 8, 8);
            probe->show();
            if (!QTest::qWaitForWindowExposed(probe.get()))
                return false;
        }
        const int x = probe->windowHandle()->x() == 40 ? 60 : 40;
        int reported = -1;
        const QMetaObject::Connection seen =
            QObject::connect(probe->windowHandle(), &QWindow::xChanged, [&](int at) { reported = at; });
        probe->windowHandle()->setX(x);
        const bool caughtUp = test::EventuallyWithEvents([&] { return reported == x; });
        QObject::disconnect(seen);
        return caughtUp;
    }

    // The window at a point of the screen, as the X server stacks them.
    static QWidget *WindowAt(QPoint global)
    {
        QWidget *top = QApplication::widgetAt(global);
        return top ? top->window() : nullptr;
    }
};

TEST_F(WindowStackingX11Test, EachWindowOfTheMenuStaysInFrontOfTheMainWindow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The matrix item waits for a processor that has a matrix.
    window->Menu().EnableMatrixSetting(true);
    const test::MenuWindowItem items[] = {{"Preset Cfg", MainMenu::kPresetCfg},
                                          {"Firmware update", MainMenu::kFirmwareUpdate},
                                          {"Caption Setting", MainMenu::kCaptionSetting},
                                          {"Matrix Setting", MainMenu::kMatrixSetting},
                                          {"Output Management", MainMenu::kOutputManagement},
                                          {"Background Selection", MainMenu::kBackgroundSelection},
                                          {"Background Setting", MainMenu::kBackgroundSetting},
                                          {"Custom Schedule", MainMenu::kCustomSchedule, true},
                                          {"Run Schedule", MainMenu::kRunSchedule, true}};
    QMenuBar *bar = window->Menu().Bar();
    for (const auto &item : items) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(window->Menu().Item(item.item));
        const bool opened = test::OpenAndLook(
            [&] { EXPECT_TRUE(test::ClickMenuWindowItem(window->Menu(), item)); },
            [&](QWidget &w) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                EXPECT_EQ(w.windowHandle()->transientParent(), window->windowHandle());
                const QPoint middle = w.mapToGlobal(w.rect().center());
                ASSERT_TRUE(window->geometry().contains(middle)) << "the window lies over the main window";
                EXPECT_TRUE(test::EventuallyWithEvents([&] { return WindowAt(middle) == &w; }));
                // The operator clicks the main window's menu bar, right of its
                // menus; the window manager raises the main window as it does
                // at a real click.
                const QRect lastMenu = bar->actionGeometry(bar->actions().constLast());
                const QPoint empty(std::min(lastMenu.right() + 40, bar->width() - 5), lastMenu.center().y());
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, bar->mapTo(window.get(), empty));
                window->raise();
                window->activateWindow();
                ASSERT_TRUE(WindowManagerCaughtUp());
                EXPECT_EQ(WindowAt(middle), &w)
                    << "behind " << (WindowAt(middle) ? WindowAt(middle)->metaObject()->className() : "nothing");
                EXPECT_TRUE(w.isVisible());
            },
            window->NavigationBar());
        EXPECT_TRUE(opened);
    }
}

} // namespace
} // namespace slate
