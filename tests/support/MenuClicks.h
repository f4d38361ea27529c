#pragma once

// Reaches a menu item as an operator does: a click on the menu bar, a click
// on each submenu on the way, and a click on the item.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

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
} // namespace detail

// True when every step's popup opened and the item was clicked.
inline bool ClickMenuItem(QMenuBar *bar, QAction *item)
{
    if (!bar || !item)
        return false;
    // The chain of menus from the bar down to the item's own.
    std::vector<QMenu *> chain;
    for (QMenu *menu = detail::MenuHolding(item); menu; menu = detail::MenuHolding(menu->menuAction())) {
        chain.insert(chain.begin(), menu);
        if (bar->actions().contains(menu->menuAction()))
            break;
    }
    if (chain.empty() || !bar->actions().contains(chain.front()->menuAction()))
        return false;

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain.front()->menuAction()).center());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QMenu *menu = chain[i];
        if (!QTest::qWaitForWindowExposed(menu, 5000))
            return false;
        QAction *next = i + 1 < chain.size() ? chain[i + 1]->menuAction() : item;
        if (!next->isEnabled())
            return false;
        const QPoint at = menu->actionGeometry(next).center();
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    }
    return true;
}

} // namespace slate::test
