#pragma once

#include "device/files/SettingsFile.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace slate {

// What a message box was asked to show; tests answer it without a window.
struct MessageRequest {
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool topmost = false;
    // The window that asked; the box belongs to it.
    QWidget *owner = nullptr;
    // What Enter presses; NoButton leaves it to the box.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
using MessageResponder = std::function<QMessageBox::StandardButton(const MessageRequest &)>;

// What a window manager's title bar takes beside the title: its icon and
// three buttons.
inline constexpr int kMessageBoxTitleRoom = 120;

// A box made as ShowMessage makes it: plain text, the dark look, its
// buttons named in the operator's language, and as wide as its title needs.
// Call it after the title is set.
void DressMessageBox(QMessageBox &box);

// Every message box of the program goes through here. Modal on the window
// thread; the text is shown as plain text, never as markup. A topmost box
// stays above every other window. A question whose Yes writes over what the
// operator keeps names the safe answer as the one Return takes.
QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &text, const QString &caption,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon, bool topmost = false,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Shows the box once the handler that found the message has returned, so the
// box's own event loop never runs inside that handler. An empty text shows
// nothing.
void ShowMessageLater(QWidget *owner, const QString &text, const QString &caption);
// Asks Yes or No the same way, later; a Yes runs onYes.
void AskLater(QWidget *owner, const QString &text, const QString &caption, std::function<void()> onYes);

// For a box nobody is there to answer (the session ends): nothing is shown,
// the text goes to the command log as one line with the answer taken, and
// that answer is returned.
QMessageBox::StandardButton AnswerUnattended(const QString &text,
                                             QMessageBox::StandardButton answer = QMessageBox::Ok);

// Replaces the real boxes (tests); an empty responder restores them.
void SetMessageResponder(MessageResponder responder);

} // namespace slate
