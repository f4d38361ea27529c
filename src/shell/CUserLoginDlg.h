#pragma once

#include "controls/ControlIdMap.h"

#include <QDialog>
#include <QImage>

namespace slate {

class CButtonST;
class IUser_UseIniFile;
class CMyEdit;

// Asks for the operator's password before a protected command. Enter means
// "Login", Escape does nothing; the dialog closes with OK only on the right
// password. The check picture "No Input Password Next Time" is taken by a
// successful login.
class CUserLoginDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 32881,
        kEditPassword = 33081,
        kLabelPassword = 33076,
        kButtonLogin = 33078,
        kButtonCancel = 33082,
        kLabelNoPassword = 33087,
    };

    // user: the program's store (AppServices::users()); null checks nothing.
    explicit CUserLoginDlg(IUser_UseIniFile *user, QWidget *owner = nullptr);

    CMyEdit *PasswordEdit() const { return m_editPassword; }
    QRect CheckBoxRect() const { return m_checkBox; }
    bool IsCheckBoxChecked() const { return m_checked; }

public slots:
    void OnLogin();
    // A click at point (client coordinates): inside the check picture it flips.
    void OnLButtonDown(const QPoint &point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    IUser_UseIniFile *m_user;
    CMyEdit *m_editPassword = nullptr;
    CButtonST *m_btnLogin = nullptr;
    CButtonST *m_btnCancel = nullptr;
    QImage m_imgUnchecked;
    QImage m_imgChecked;
    QRect m_checkBox;
    bool m_checked = false;
};

} // namespace slate
