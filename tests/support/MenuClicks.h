#pragma once

// Reaches a menu item as an operator does: a click on the menu bar, a click
// on each submenu on the way, and a click on the item.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace slate::test {

namespace detail {
inline QMenu *MenuHolding(QAction *action)
{
    for (QObject *holder : action->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(holder))
            return menu;
    return nullptr;
}

inline std::string MenuName(const QMenu *menu)
{
    return '"' + menu->title().remove(QLatin1Char('&')).toStdString() + '"';
}

inline std::string Named(const QWidget *window)
{
    return std::string(window->metaObject()->className()) + " \"" + window->windowTitle().toStdString() + '"';
}

// The modal window that takes the input now, or one being shown (a modal
// window closes the popups as it opens, before it is the active one).
inline std::string ModalWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return Named(modal);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->windowModality() != Qt::NonModal && !window->isHidden())
            return Named(window);
    return "none";
}

// What became of one popup on the way: a modal window that opens closes it.
struct PopupSeen {
    bool shown = false;
    bool hidden = false;
    std::string modalAtHide;
};
} // namespace detail

// Success when every step's popup opened and the item was clicked; else why
// not: a modal window up at the click, a popup closed under it, a disabled item.
inline ::testing::AssertionResult ClickMenuItem(QMenuBar *bar, QAction *item)
{
    if (!bar || !item)
        return ::testing::AssertionFailure() << (bar ? "no menu item" : "no menu bar");
    // The chain of menus from the bar down to the item's own.
    std::vector<QMenu *> chain;
    for (QMenu *menu = detail::MenuHolding(item); menu; menu = detail::MenuHolding(menu->menuAction())) {
        chain.insert(chain.begin(), menu);
        if (bar->actions().contains(menu->menuAction()))
            break;
    }
    const std::string itemName = '"' + item->text().remove(QLatin1Char('&')).toStdString() + '"';
    if (chain.empty() || !bar->actions().contains(chain.front()->menuAction()))
        return ::testing::AssertionFailure() << "the item " << itemName << " is in no menu of the bar";

    // Each popup's showing and hiding, seen as it happens.
    std::vector<detail::PopupSeen> seen(chain.size());
    QObject watch;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QObject::connect(chain[i], &QMenu::aboutToShow, &watch, [&seen, i] { seen[i].shown = true; });
        QObject::connect(chain[i], &QMenu::aboutToHide, &watch, [&seen, i] {
            seen[i].hidden = true;
            seen[i].modalAtHide = detail::ModalWindow();
        });
    }

    const std::string modalAtClick = detail::ModalWindow();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain.front()->menuAction()).center());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QMenu *menu = chain[i];
        // Shown, or closed under the click: no need to wait out the 5 s then.
        const auto exposed = [menu] { return menu->windowHandle() && menu->windowHandle()->isExposed(); };
        if (!QTest::qWaitFor([&] { return exposed() || seen[i].hidden; }, 5000) || !exposed()) {
            auto failure = ::testing::AssertionFailure() << "the menu " << detail::MenuName(menu);
            if (seen[i].hidden)
                return failure << " opened and was closed before it showed (modal window then: "
                               << seen[i].modalAtHide << "; at the click: " << modalAtClick
                               << "; now: " << detail::ModalWindow() << ')';
            if (!seen[i].shown)
                return failure << " never opened (modal window at the click: " << modalAtClick
                               << "; now: " << detail::ModalWindow() << ')';
            return failure << " opened but was not shown within 5 s (modal window now: " << detail::ModalWindow()
                           << ')';
        }
        QAction *next = i + 1 < chain.size() ? chain[i + 1]->menuAction() : item;
        if (!next->isEnabled())
            return ::testing::AssertionFailure()
                   << '"' << next->text().remove(QLatin1Char('&')).toStdString() << "\" is disabled in the menu "
                   << detail::MenuName(menu);
        const QPoint at = menu->actionGeometry(next).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    return ::testing::AssertionSuccess();
}

} // namespace slate::test
