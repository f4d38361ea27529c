#pragma once

#include "device/files/SettingsFile.h"

#include <QMessageBox>
#include <QString>

#include <functional>

namespace slate {

// How the work area asks the operator: the main window hands in the
// program's one message-box function, so tests answer without a window.
using MessageAsker = std::function<QMessageBox::StandardButton(QWidget *owner, const QString &text,
                                                                const QString &caption,
                                                                QMessageBox::StandardButtons buttons)>;

} // namespace slate
