#pragma once

#include "controls/ControlIdMap.h"
#include "shell/ComConnection.h"

#include <QDialog>

#include <functional>

namespace slate {

class CDropButton;
class CGdipButton;
class CMyEdit;

// The COM connection dialog: the machine's serial ports, the baud rate and
// the stored time-out; "Connect" opens the chosen port, "Disconnect" closes
// it. Modal, one run. What follows an opening (the link indicator, the
// read-back) is the owner's, through the two notices.
class CComDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 167,
        kEditBaud = 1027,
        kEditTimeout = 1239,
        kButtonConnect = 1240,
        kButtonDisconnect = 1086,
        kLabelPort = 1236,
        kLabelBaud = 1237,
        kLabelTimeout = 1238,
        kPortList = 65518,
    };

    struct Notices {
        std::function<void(bool opened)> connected; // after an opening, before the dialog closes
        std::function<void()> disconnected;
    };

    CComDlg(ComConnection &connection, Notices notices, QWidget *owner = nullptr);

    CDropButton *PortList() const { return m_pPortList; }
    CMyEdit *BaudEdit() const { return m_editBaud; }
    CMyEdit *TimeoutEdit() const { return m_editTimeout; }

public slots:
    void OnConnect();
    void OnDisconnect();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void InitPortList();
    void SetupButtons();
    // Says why the typed text was not taken; the dialog stays open on it.
    void refuseInput(CMyEdit *edit, const QString &message);

    ComConnection &m_connection;
    Notices m_notices;
    CMyEdit *m_editBaud = nullptr;
    CMyEdit *m_editTimeout = nullptr;
    CGdipButton *m_btnConnect = nullptr;
    CGdipButton *m_btnDisconnect = nullptr;
    CDropButton *m_pPortList = nullptr;
};

} // namespace slate
