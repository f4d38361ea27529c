/*
 * Gives a password dialog the skin palette, a bold size-15 skin font, and icon buttons drawn
 * raised with the skin accent as their caption color.
 */
#include "shell/PasswordDialogLook.h"

#include "controls/CButtonST.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"

#include <QWidget>

namespace slate {

void ApplyPasswordDialogLook(QWidget *dialog)
{
    ApplySkinPalette(dialog);
}

QFont PasswordDialogFont()
{
    return SkinFont(15, QFont::Bold);
}

void SetupPasswordButton(CButtonST *button, int iconId, const QFont &font)
{
    button->SetIcon(iconId);
    button->SetFlat(false);
    // Each of the three foreground indexes gets the same accent, so the caption color never
    // changes with the button's state.
    for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
        button->SetColor(index, skin::kAccent);
    button->setFont(font);
}

} // namespace slate
