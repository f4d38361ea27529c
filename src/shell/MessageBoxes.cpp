#include "shell/MessageBoxes.h"

#include "controls/DarkStyleSheets.h"
#include "device/files/CommandLog.h"
#include "device/files/SettingsFile.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QGridLayout>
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

void AskLater(QWidget *owner, const QString &text, const QString &caption, std::function<void()> onYes)
{
    if (!owner)
        return;
    QMetaObject::invokeMethod(
        owner,
        [owner, text, caption, onYes = std::move(onYes)] {
            if (ShowMessage(owner, text, caption, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes && onYes)
                onYes();
        },
        Qt::QueuedConnection);
}

void DressMessageBox(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    box.setStyleSheet(DarkMessageBoxStyleSheet());
    const struct {
        QMessageBox::StandardButton button;
        const char *english, *chinese, *russian;
    } names[] = {{QMessageBox::Ok, "OK", "确定", "ОК"},
                 {QMessageBox::Cancel, "Cancel", "取消", "Отмена"},
                 {QMessageBox::Yes, "Yes", "是", "Да"},
                 {QMessageBox::No, "No", "否", "Нет"}};
    for (const auto &name : names)
        if (QAbstractButton *b = box.button(name.button))
            b->setText(ByLanguage(name.english, name.chinese, name.russian));
    // A short text makes a narrow box, and the window manager then cuts its
    // title to "…" beside its icon and buttons: the box is kept wide enough
    // for both. The box sizes itself from its layout's minimum, so a spacer
    // across the layout's width is what holds it.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        // Without a caption the window manager shows the application's name.
        const QString title =
            box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(title) + kMessageBoxTitleRoom;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
}

QMessageBox::StandardButton ShowMessage(QWidget *owner, const QString &text, const QString &caption,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                        bool topmost, QMessageBox::StandardButton defaultButton)
{
    if (responder())
        return responder()(MessageRequest{text, caption, buttons, icon, topmost, owner, defaultButton});
    QMessageBox box(icon, caption, text, buttons, owner);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    DressMessageBox(box);
    if (topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton AnswerUnattended(const QString &text, QMessageBox::StandardButton answer)
{
    const char *taken = answer == QMessageBox::No       ? "No"
                        : answer == QMessageBox::Cancel ? "Cancel"
                        : answer == QMessageBox::Yes    ? "Yes"
                                                        : "OK";
    LogCommandText(QStringLiteral("Message not shown, nobody to answer (taken: %1): %2")
                       .arg(QLatin1String(taken), text.simplified()));
    return answer;
}

void SetMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

} // namespace slate
