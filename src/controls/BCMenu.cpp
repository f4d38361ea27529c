/*
 * Keeps one process-wide list of the QMenus owned by BCMenu objects, so IsKnownSubMenu can tell a
 * menu made here from any other. DestroyMenu removes a menu's own QMenu and its sub-menus from
 * that list before releasing them.
 */
#include "controls/BCMenu.h"

#include <QMenu>

#include <algorithm>

namespace slate {

BCMenu::BCMenu() = default;

BCMenu::~BCMenu()
{
    if (hasHandle())
        DestroyMenu();
}

std::vector<const QMenu *> &BCMenu::s_allSubMenus()
{
    // A function-local static is built on first use, so it has no initialisation-order dependence
    // on other files.
    static std::vector<const QMenu *> all;
    return all;
}

bool BCMenu::IsKnownSubMenu(const QMenu *menu)
{
    const auto &all = s_allSubMenus();
    // Null is never known.
    return menu && std::find(all.begin(), all.end(), menu) != all.end();
}

void BCMenu::DestroyMenu()
{
    auto &all = s_allSubMenus();
    const QMenu *own = m_menu.get();
    // Entries are erased before the menu is released, so the list keeps none of this menu's
    // pointers afterwards.
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const QMenu *m) {
                                 return m == own
                                        || std::find(m_subMenus.begin(), m_subMenus.end(), m)
                                               != m_subMenus.end();
                             }),
              all.end());
    m_subMenus.clear();
    m_items.clear();
    m_menu.reset();
    m_loaded = false;
}

} // namespace slate
