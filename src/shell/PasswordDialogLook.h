#pragma once

#include <QFont>

class QWidget;

namespace slate {

class CButtonST;

// The look the password dialogs share: dark background, light text, and the
// icon buttons with orange captions in every state.
void ApplyPasswordDialogLook(QWidget *dialog);
void SetupPasswordButton(CButtonST *button, int iconId, const QFont &font);
QFont PasswordDialogFont();

} // namespace slate
