#include "shell/MessageBoxes.h"

#include "device/files/SettingsFile.h"

#include <QMessageBox>

namespace slate {

namespace {
MessageResponder &responder()
{
    static MessageResponder r;
    return r;
}
} // namespace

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
