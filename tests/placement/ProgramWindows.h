#pragma once

// The program's windows as a window manager on a real screen shows them:
// framed, opened from the main menu, looked at while open.
#include "shell/COrrin_SlateDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "workarea/CNavigationDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <set>

namespace slate::test {

// The window manager has framed the window: positions read now are where
// it put it, not where it was asked for.
inline bool Framed(const QWidget &w)
{
    if (w.windowFlags().testFlag(Qt::FramelessWindowHint))
        return w.windowHandle() && w.windowHandle()->isExposed();
    return w.windowHandle() && !w.windowHandle()->frameMargins().isNull();
}

// The main window shown, and the navigation bar it opens after its first
// paint, both framed.
inline void ShowFramed(COrrin_SlateDlg &window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(EventuallyWithEvents([&] { return Framed(window); }));
    CNavigationDlg *bar = window.NavigationBar();
    ASSERT_TRUE(EventuallyWithEvents([&] { return bar->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    ASSERT_TRUE(EventuallyWithEvents([&] { return Framed(*bar); }));
}

inline std::set<QWidget *> ShownWindows()
{
    std::set<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            shown.insert(w);
    return shown;
}

// Runs `open` (a click), looks at the window it shows (a modal one while it
// runs) once framed, then closes it. A window shown as `passedOver` is not
// the one looked for. False when no window came.
inline bool OpenAndLook(const std::function<void()> &open, const std::function<void(QWidget &)> &look,
                        const QWidget *passedOver = nullptr)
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
            if (!before.count(w) && w != passedOver && (!opened || w->isModal()))
                opened = w;
        if (!opened)
            return;
        looking = true;
        if (EventuallyWithEvents([&] { return Framed(*opened); }))
            look(*opened);
        else
            ADD_FAILURE() << opened->metaObject()->className() << " at " << opened->x() << "," << opened->y() << " "
                          << opened->width() << "x" << opened->height() << " never framed";
        if (auto *dialog = qobject_cast<QDialog *>(opened))
            dialog->reject();
        opened->close();
        done = true;
        poll.stop();
    });
    poll.start();
    open();
    return EventuallyWithEvents([&] { return done; }) && opened;
}

// An item of the main menu that opens a window.
struct MenuWindowItem {
    const char *name;
    int item;
    bool inSubmenu = false;
};

// The operator's click on the item. A submenu under a real X server follows
// the pointer, not the events alone: its items are run as the click runs
// them.
inline bool ClickMenuWindowItem(MainMenu &menu, const MenuWindowItem &item)
{
    if (item.inSubmenu) {
        menu.Trigger(item.item);
        return true;
    }
    return ClickMenuItem(menu.Bar(), menu.Item(item.item));
}

} // namespace slate::test
