#pragma once

#include <QDialog>

class QLineEdit;

namespace slate {

// Collects a typed password and hands it to its caller, who compares it and
// should wipe it (WipeText) when done. Cancel leaves it empty.
class CPasswordDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { kDialogId = 32848, kButtonOk = 1337, kButtonCancel = 1338, kEditPassword = 33017 };

    explicit CPasswordDlg(QWidget *owner = nullptr);
    ~CPasswordDlg() override;

    QString &Password() { return m_strPassword; }
    QLineEdit *PasswordEdit() const { return m_edit; }

public slots:
    void accept() override;
    void reject() override;

private:
    QLineEdit *m_edit = nullptr;
    QString m_strPassword;
};

} // namespace slate
