/*
 * Shows a fixed-size prompt with one masked edit and OK and Cancel buttons. OK copies the typed
 * text into m_strPassword and then clears the edit. Cancel wipes the held copy and clears the
 * edit. The destructor wipes whatever is still held, so the caller must read Password() before the
 * dialog is destroyed.
 */
#include "shell/CPasswordDlg.h"

#include "controls/ControlIdMap.h"
#include "shell/DialogUnits.h"
#include "shell/PasswordActions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace slate {

CPasswordDlg::CPasswordDlg(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Password"));
    setFixedSize(DluX(233), DluY(122));
    auto *label = new QLabel(QStringLiteral("Password"), this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(DluRect(35, 36, 57, 14));
    m_edit = new QLineEdit(this);
    m_edit->setGeometry(DluRect(108, 36, 63, 14));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setAlignment(Qt::AlignCenter);
    SetControlId(m_edit, kEditPassword);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(DluRect(21, 95, 50, 14));
    // As the default button, OK is what Enter presses, so Enter also goes through accept and
    // stores the text.
    ok->setDefault(true);
    SetControlId(ok, kButtonOk);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setGeometry(DluRect(171, 96, 50, 14));
    SetControlId(cancel, kButtonCancel);
    connect(ok, &QPushButton::clicked, this, &CPasswordDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CPasswordDlg::reject);
}

CPasswordDlg::~CPasswordDlg()
{
    WipeText(m_strPassword);
}

void CPasswordDlg::accept()
{
    // Copy before clearing: clearing first would hand the caller an empty password.
    m_strPassword = m_edit->text();
    m_edit->clear();
    QDialog::accept();
}

void CPasswordDlg::reject()
{
    // Cancel leaves Password() empty, even if an earlier OK had filled it.
    WipeText(m_strPassword);
    m_edit->clear();
    QDialog::reject();
}

} // namespace slate
