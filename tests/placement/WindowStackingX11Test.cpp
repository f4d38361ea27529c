// Which window is in front on a real screen under a window manager: every
// window the main menu opens stays in front of the main window when the
// operator clicks the main window (its menu bar) and the window manager
// raises it, as a window the main window owns does.
#include "shell/ShellFixture.h"

#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "workarea/CNavigationDlg.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <set>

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
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Framed(*window); }));
        // The bar opens after the main window's first paint.
        CNavigationDlg *bar = window->NavigationBar();
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return bar->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return Framed(*bar); }));
    }

    static bool Framed(const QWidget &w)
    {
        if (w.windowFlags().testFlag(Qt::FramelessWindowHint))
            return w.windowHandle() && w.windowHandle()->isExposed();
        return w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
    }

    std::set<QWidget *> ShownWindows() const
    {
        std::set<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                shown.insert(w);
        return shown;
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

    // Runs `open` (a click), looks at the window it shows (a modal one while
    // it runs), then closes it. False when no window came.
    bool OpenAndLook(const std::function<void()> &open, const std::function<void(QWidget &)> &look)
    {
        const std::set<QWidget *> before = ShownWindows();
        QWidget *opened = nullptr;
        bool looking = false;
        bool done = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (looking || done)
                return;
            for (QWidget *w : ShownWindows())
                if (!before.count(w) && w != window->NavigationBar() && (!opened || w->isModal()))
                    opened = w;
            if (!opened)
                return;
            looking = true;
            if (QTest::qWaitForWindowExposed(opened) && test::EventuallyWithEvents([&] { return Framed(*opened); }))
                look(*opened);
            else
                ADD_FAILURE() << opened->metaObject()->className() << " never framed";
            if (auto *dialog = qobject_cast<QDialog *>(opened))
                dialog->reject();
            opened->close();
            done = true;
            poll.stop();
        });
        poll.start();
        open();
        return test::EventuallyWithEvents([&] { return done; }) && opened;
    }
};

TEST_F(WindowStackingX11Test, EachWindowOfTheMenuStaysInFrontOfTheMainWindow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The matrix item waits for a processor that has a matrix.
    window->Menu().EnableMatrixSetting(true);
    const struct {
        const char *name;
        int item;
        bool inSubmenu = false;
    } items[] = {{"Preset Cfg", MainMenu::kPresetCfg},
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
        QAction *action = window->Menu().Item(item.item);
        ASSERT_TRUE(action);
        const bool opened = OpenAndLook(
            [&] {
                // A submenu under a real X server follows the pointer, not
                // the events alone: its items are run as the click runs them.
                if (item.inSubmenu)
                    window->Menu().Trigger(item.item);
                else
                    EXPECT_TRUE(test::ClickMenuItem(bar, action));
            },
            [&](QWidget &w) {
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
            });
        EXPECT_TRUE(opened);
    }
}

} // namespace
} // namespace slate
