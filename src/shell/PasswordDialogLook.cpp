#include "shell/PasswordDialogLook.h"

#include "controls/CButtonST.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"

#include <QWidget>

namespace slate {

void ApplyPasswordDialogLook(QWidget *dialog)
{
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, ColorFromRef(skin::kBackground));
    pal.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    pal.setColor(QPalette::Base, ColorFromRef(skin::kFace));
    pal.setColor(QPalette::Text, ColorFromRef(skin::kText));
    dialog->setPalette(pal);
}

QFont PasswordDialogFont()
{
    return SkinFont(15, QFont::Bold);
}

void SetupPasswordButton(CButtonST *button, int iconId, const QFont &font)
{
    button->SetIcon(iconId);
    button->SetFlat(false);
    for (int index : {CButtonST::BTNST_COLOR_FG_IN, CButtonST::BTNST_COLOR_FG_OUT, CButtonST::BTNST_COLOR_FG_FOCUS})
        button->SetColor(index, skin::kAccent);
    button->setFont(font);
}

} // namespace slate
