#pragma once

#include <QString>

#include <memory>
#include <vector>

class QMenu;

namespace slate {

// One item of an owner-drawn menu.
struct BCMenuData
{
    QString text;
    int xOffset = -1;
    int bitmapIndex = -1; // -1: no bitmap
    unsigned flags = 0;
    int commandId = 0;
    int syncMark = 0;
};

// The drop-down menu an icon button can carry. Nothing in the program attaches
// a menu to a button, so this keeps the records and the shared sub-menu list
// the button consults, and no drawing of its own.
class BCMenu
{
public:
    BCMenu();
    ~BCMenu();
    BCMenu(const BCMenu &) = delete;
    BCMenu &operator=(const BCMenu &) = delete;

    // The menu behind it; null until something builds one.
    QMenu *menu() const { return m_menu.get(); }
    bool hasHandle() const { return m_menu != nullptr; }

    // Forgets the items and the sub-menus, and removes them from the shared list.
    void DestroyMenu();

    const std::vector<std::unique_ptr<BCMenuData>> &items() const { return m_items; }

    // Every sub-menu of every BCMenu; a button passes menu requests to its own
    // menu only for menus found here.
    static std::vector<const QMenu *> &s_allSubMenus();
    static bool IsKnownSubMenu(const QMenu *menu);

    static constexpr int kIconWidth = 16;
    static constexpr int kIconHeight = 15;

private:
    std::unique_ptr<QMenu> m_menu;
    std::vector<std::unique_ptr<BCMenuData>> m_items;
    std::vector<const QMenu *> m_subMenus;
    bool m_loaded = false;
};

} // namespace slate
