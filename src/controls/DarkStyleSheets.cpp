/*
 * Builds Qt style sheets for menus and message boxes from the skin colours, each turned into a
 * colour name and slotted into numbered placeholders.
 */
#include "controls/DarkStyleSheets.h"

#include "controls/SkinColors.h"

namespace slate {

QString DarkMenuStyleSheet()
{
    // %3 serves as both the menu's border and the selected item's background.
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; }"
                          "QMenu::item:selected { background: %3; }"
                          "QMenu::item:disabled { color: %4; }")
        .arg(ColorFromRef(skin::kFace).name(), ColorFromRef(skin::kText).name(),
             ColorFromRef(skin::kBackground).name(), ColorFromRef(skin::kGreyText).name());
}

QString DarkMessageBoxStyleSheet()
{
    // %1 colours both the box and a pressed button, and %2 the text of labels and buttons alike.
    return QStringLiteral("QMessageBox { background: %1; }"
                          "QMessageBox QLabel { color: %2; }"
                          "QMessageBox QPushButton { background: %3; color: %2; border: 1px solid %4;"
                          " padding: 4px 16px; min-width: 64px; }"
                          "QMessageBox QPushButton:hover { border-color: %5; }"
                          "QMessageBox QPushButton:pressed { background: %1; }")
        .arg(ColorFromRef(skin::kBackground).name(), ColorFromRef(skin::kText).name(),
             ColorFromRef(skin::kFaceUpperEnd).name(), ColorFromRef(skin::kGreyText).name(),
             ColorFromRef(skin::kAccent).name());
}

} // namespace slate
