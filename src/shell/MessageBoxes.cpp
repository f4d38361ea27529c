#include "shell/MessageBoxes.h"

#include "device/files/SettingsFile.h"

#include <QMessageBox>
#include <QMetaObject>

namespace slate {

namespace {
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}
} // namespace

void ShowMessageLater(QWidget *owner, const QString &text, const QString &caption)
{
    if (text.isEmpty() || !owner)
        return;
    QMetaObject::invokeMethod(
        owner, [owner, text, caption] { ShowMessage(owner, text, caption); }, Qt::QueuedConnection);
}

QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &text, const QString &caption,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                        bool topmost)
{
    if (responder())
        return responder()(MessageRequest{text, caption, buttons, icon, topmost});
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    if (topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}

void SetMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

} // namespace slate
