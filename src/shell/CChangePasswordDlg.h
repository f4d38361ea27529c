#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>

namespace slate {

class CButtonST;
class CMyEdit;
class IUser_UseIniFile;

// Changes the stored password: the old one and a new one of 1 to 11
// characters, both typed masked. Enter and Escape close it without a change.
class CChangePasswordDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32884,
        kEditOldPassword = 33079,
        kEditNewPassword = 33073,
        kButtonSubmit = 33077,
        kButtonCancel = 33080,
        kLabelOldPassword = 33075,
        kLabelNewPassword = 33074,
    };

    // user: the program's store (AppServices::users()); null changes nothing.
    explicit CChangePasswordDlg(IUser_UseIniFile *user, QWidget *owner = nullptr);

    CMyEdit *OldPasswordEdit() const { return m_editOldPassword; }
    CMyEdit *NewPasswordEdit() const { return m_editNewPassword; }

public slots:
    void OnSubmit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IUser_UseIniFile *m_user;
    CButtonST *m_btnSubmit = nullptr;
    CButtonST *m_btnCancel = nullptr;
    CMyEdit *m_editOldPassword = nullptr;
    CMyEdit *m_editNewPassword = nullptr;
};

} // namespace slate
