/*
 * Lets the operator change the stored password through two masked edits, two labels and Submit and
 * Cancel buttons, laid out in dialog units, bound by control id and then relabelled for the
 * current language. Submit checks the new password's length first. It then hands both strings and
 * the user store to ChangeUserPassword and reports the result in a message box. On success the
 * dialog closes as accepted. On either refusal it stays open for another try. The background is
 * painted from a bitmap on each paint event.
 */
#include "shell/CChangePasswordDlg.h"

#include "controls/CButtonST.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "device/files/UserStore.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/PasswordActions.h"
#include "shell/PasswordDialogLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace slate {

CChangePasswordDlg::CChangePasswordDlg(IUser_UseIniFile *user, QWidget *owner) : QDialog(owner), m_user(user)
{
    setWindowTitle(QString());
    setFixedSize(DluX(220), DluY(93));
    ApplyPasswordDialogLook(this);
    const QFont font = PasswordDialogFont();

    m_editOldPassword = new CMyEdit(this);
    m_editOldPassword->setGeometry(DluRect(78, 11, 72, 14));
    m_editNewPassword = new CMyEdit(this);
    m_editNewPassword->setGeometry(DluRect(78, 39, 72, 14));
    // The new password is masked too: it must not be readable over a shoulder.
    for (CMyEdit *edit : {m_editOldPassword, m_editNewPassword}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setAlignment(Qt::AlignCenter);
    }
    bindControl(kEditOldPassword, m_editOldPassword);
    bindControl(kEditNewPassword, m_editNewPassword);

    // Each label is built from its id, an English starting caption and a rectangle;
    // ApplyLangToDialog below may give it other text.
    for (auto [id, text, rect] :
         {std::tuple{int(kLabelOldPassword), "Old Password", DluRect(18, 12, 54, 12)},
          std::tuple{int(kLabelNewPassword), "New Password", DluRect(12, 42, 60, 12)}}) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(rect);
        bindControl(id, label);
    }

    m_btnSubmit = new CButtonST(this);
    m_btnSubmit->setText(QStringLiteral("Submit"));
    m_btnSubmit->setGeometry(DluRect(24, 66, 60, 24));
    SetupPasswordButton(m_btnSubmit, 32885, font);
    m_btnCancel = new CButtonST(this);
    m_btnCancel->setText(QStringLiteral("Cancel"));
    m_btnCancel->setGeometry(DluRect(126, 66, 60, 24));
    SetupPasswordButton(m_btnCancel, 32883, font);
    bindControl(kButtonSubmit, m_btnSubmit);
    bindControl(kButtonCancel, m_btnCancel);
    connect(m_btnSubmit, &QAbstractButton::clicked, this, &CChangePasswordDlg::OnSubmit);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    // Relabelling runs only once every control is bound, since it looks controls up by id. The
    // width fix below must follow it, because it measures the relabelled text.
    ApplyLangToDialog(this, *this, kDialogId);
    // A label too narrow for its text grows to the left, towards the free margin.
    for (int id : {kLabelOldPassword, kLabelNewPassword}) {
        QWidget *label = control(id);
        // Two pixels of slack over the text's width. For example, a label at left 40 and 80 wide
        // (right edge 119) whose text needs 98 gets left = 120 - 98 = 22 and is 98 wide; the left
        // edge never goes below 2.
        const int needed = label->fontMetrics().horizontalAdvance(qobject_cast<QLabel *>(label)->text()) + 2;
        if (needed > label->width()) {
            QRect grown = label->geometry();
            grown.setLeft(std::max(2, grown.right() + 1 - needed));
            label->setGeometry(grown);
        }
    }
    // Typing starts in the old-password edit.
    m_editOldPassword->setFocus();
}

void CChangePasswordDlg::OnSubmit()
{
    // Kept in locals so that the length-refusal path can hand them to WipeText.
    QString oldPassword = m_editOldPassword->text();
    QString newPassword = m_editNewPassword->text();
    const QString error = ByLanguage(QStringLiteral("error"), QStringLiteral("错误"), QStringLiteral("Ошибка"));
    // A new password the store cannot take says why, instead of blaming the old one.
    if (newPassword.isEmpty() || newPassword.size() > IUser_UseIniFile::kMaxPasswordLength) {
        // The %1 is filled with IUser_UseIniFile::kMaxPasswordLength. An empty new password gets
        // the same message.
        ShowMessage(this,
                    ByLanguage(QStringLiteral("The new password must have 1 to %1 characters."),
                               QStringLiteral("新密码须为1到%1个字符。"),
                               QStringLiteral("Новый пароль должен содержать от 1 до %1 символов."))
                        .arg(IUser_UseIniFile::kMaxPasswordLength),
                    error, QMessageBox::Ok, QMessageBox::Critical);
        WipeText(oldPassword);
        WipeText(newPassword);
        // Only the new password is cleared here, so the old one need not be typed again.
        m_editNewPassword->clear();
        return;
    }
    // On success both edits are emptied before the message shows, and the dialog then closes as
    // accepted.
    if (ChangeUserPassword(m_user, oldPassword, newPassword)) {
        m_editOldPassword->clear();
        m_editNewPassword->clear();
        ShowMessage(this,
                    ByLanguage(QStringLiteral("Change password OK."), QStringLiteral("修改密码成功."),
                               QStringLiteral("Пароль изменён.")),
                    ByLanguage(QStringLiteral("ok"), QStringLiteral("提示"), QStringLiteral("Готово")));
        accept();
        return;
    }
    ShowMessage(this,
                ByLanguage(QStringLiteral("Failed to change password, maybe the old password is error."),
                           QStringLiteral("修改密码失败,请确认旧密码是否正确."),
                           QStringLiteral("Не удалось изменить пароль. Проверьте старый пароль.")),
                error, QMessageBox::Ok, QMessageBox::Critical);
    // The old password is kept and the new one cleared, so the operator can retry without closing
    // the dialog.
    m_editNewPassword->clear();
}

void CChangePasswordDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the bitmap is drawn here; the child controls paint themselves over it.
    PaintBitmapBackground(this, painter);
}

void CChangePasswordDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter closes as OK and Escape as Cancel, neither changing anything.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // All other keys, Escape among them, take QDialog's own handling, where Escape rejects the
    // dialog.
    QDialog::keyPressEvent(event);
}

} // namespace slate
