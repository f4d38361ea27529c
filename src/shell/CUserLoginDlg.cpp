/*
 * Shows the login prompt: a masked edit, two labels, Login and Cancel buttons, and a check picture
 * painted by hand rather than a real check box. OnLogin passes the typed text and the check state
 * to LoginWithPassword. On success it clears the edit, warns when the start-up setting could not
 * be kept, and accepts. On failure it shows an error and clears the edit for a new try. Clicks
 * inside m_checkBox flip m_checked and the store's promptOff in memory, and paintEvent draws the
 * picture from promptOff. Enter runs OnLogin and Escape is swallowed.
 */
#include "shell/CUserLoginDlg.h"

#include "controls/CButtonST.h"
#include "controls/CMyEdit.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "shell/DialogUnits.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/PasswordActions.h"
#include "shell/PasswordDialogLook.h"
#include "platform/ProgramFolder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace slate {

CUserLoginDlg::CUserLoginDlg(IUser_UseIniFile *user, QWidget *owner) : QDialog(owner), m_user(user)
{
    setWindowTitle(QString());
    setFixedSize(DluX(191), DluY(103));
    ApplyPasswordDialogLook(this);
    const QFont font = PasswordDialogFont();

    m_editPassword = new CMyEdit(this);
    m_editPassword->setGeometry(DluRect(66, 12, 84, 14));
    m_editPassword->setEchoMode(QLineEdit::Password);
    m_editPassword->setAlignment(Qt::AlignCenter);
    bindControl(kEditPassword, m_editPassword);

    // Both labels are built the same way; only the check's text wraps, top-aligned, inside its
    // taller rectangle.
    for (auto [id, text, rect] : {std::tuple{int(kLabelPassword), "Password: ", DluRect(12, 15, 48, 8)},
                                  std::tuple{int(kLabelNoPassword), "No Input Password Next Time",
                                             DluRect(59, 67, 106, 17)}}) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setTextFormat(Qt::PlainText);
        // The check's text has two lines of room: a long one wraps, never cut.
        if (id == kLabelNoPassword) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        label->setGeometry(rect);
        bindControl(id, label);
    }

    m_btnLogin = new CButtonST(this);
    m_btnLogin->setText(QStringLiteral("Login"));
    m_btnLogin->setGeometry(DluRect(18, 36, 54, 24));
    SetupPasswordButton(m_btnLogin, 32882, font);
    m_btnCancel = new CButtonST(this);
    m_btnCancel->setText(QStringLiteral("Cancel"));
    m_btnCancel->setGeometry(DluRect(114, 36, 54, 24));
    SetupPasswordButton(m_btnCancel, 32883, font);
    bindControl(kButtonLogin, m_btnLogin);
    bindControl(kButtonCancel, m_btnCancel);
    connect(m_btnLogin, &QAbstractButton::clicked, this, &CUserLoginDlg::OnLogin);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    // The language texts can replace the labels' English, so afterwards the check's label is grown
    // to the height its wrapped text needs. std::max means it only grows and never shrinks below
    // its laid-out height.
    ApplyLangToDialog(this, *this, kDialogId);
    if (auto *check = qobject_cast<QLabel *>(control(kLabelNoPassword)))
        check->resize(check->width(), std::max(check->height(), check->heightForWidth(check->width())));

    // If a picture fails to load it is null, so nothing is drawn. The box then takes the null
    // image's empty size, and no click falls inside it.
    m_imgUnchecked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_imgChecked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    const QRect login = m_btnLogin->geometry();
    const QSize box = m_imgUnchecked.size();
    // Centred under the Login button and 10 px below it. QRect::bottom() is the last row, hence
    // +1. Example: a button spanning x 30..109 with bottom 60 and a 16 px picture gives left 62
    // (69 - 8) and top 71.
    m_checkBox = QRect(QPoint(login.center().x() - box.width() / 2, login.bottom() + 1 + 10), box);
    // Focus goes to the edit so the operator can type at once.
    m_editPassword->setFocus();
}

namespace {
QString InformationCaption()
{
    return ByLanguage(QStringLiteral("Information"), QStringLiteral("提示"), QStringLiteral("Информация"));
}
} // namespace

void CUserLoginDlg::OnLogin()
{
    QString typed = m_editPassword->text();
    bool switchKept = true;
    // switchKept reports whether the check's setting could be written; it only matters on success.
    if (LoginWithPassword(m_user, typed, m_checked, &switchKept)) {
        m_editPassword->clear();
        if (!switchKept) // the next start would not follow the operator's choice
            ShowMessage(this, SettingsNotSavedText(), InformationCaption());
        accept();
        return;
    }
    // Not the operator's typing: the check itself cannot run.
    const QString text =
        m_user && !m_user->CanCheckPasswords()
            ? LoadLangString(u"IDS_LOGIN_NO_SODIUM")
            : ByLanguage(QStringLiteral("The password you typed is incorrect. Please retype password."),
                         QStringLiteral("输入密码不正确，请重新输入."),
                         QStringLiteral("Введён неверный пароль. Введите пароль ещё раз."));
    ShowMessage(this, text, InformationCaption(), QMessageBox::Ok, QMessageBox::Critical);
    m_editPassword->clear();
}

void CUserLoginDlg::OnLButtonDown(const QPoint &point)
{
    if (!m_checkBox.contains(point))
        return;
    // m_checked is what the next OnLogin passes on, so the choice takes effect only through a
    // successful login.
    m_checked = !m_checked;
    // In memory only: the setting is written by a successful login.
    if (m_user)
        m_user->promptOff = m_checked;
    // Only the check picture's rectangle is repainted.
    update(m_checkBox);
}

void CUserLoginDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    // The base handler still runs for every press, inside the picture or not.
    QDialog::mousePressEvent(event);
}

void CUserLoginDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
    // The picture shows the store's flag, which may have been set by an
    // earlier run of this dialog.
    const bool on = m_user && m_user->promptOff;
    const QImage &picture = on ? m_imgChecked : m_imgUnchecked;
    if (!picture.isNull())
        painter.drawImage(m_checkBox.topLeft(), picture);
}

void CUserLoginDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is handled here directly, whichever control has focus.
        OnLogin();
        return;
    case Qt::Key_Escape:
        // Escape is consumed so that QDialog does not reject; only the Cancel button closes
        // without logging in.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace slate
