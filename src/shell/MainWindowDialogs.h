#pragma once

#include "shell/CNetWorkDlg.h"

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace slate {

class AppServices;
class CConnectionDlg;
class CMessageBox;
class CSystemInfoDlg;
class CUpdateDlg;
class DeviceModel;
class WorkAreaPreview;

// The windows the main window opens over itself: the network dialog, the
// connection prompt over the work area while no processor is connected, the
// system status window, the notice window and the firmware update dialog.
// Made hidden, relabelled together, shown on the operator's command.
class MainWindowDialogs {
public:
    struct Hooks {
        CNetWorkDlg::Hooks network; // the busy display and the login
        // The connection prompt's buttons: the network or the COM connection.
        std::function<void()> networkConnection;
        std::function<void()> comConnection;
    };

    // The prompt is placed over workArea; the firmware dialog finds the
    // output boards' addresses in the preview's board table.
    MainWindowDialogs(QWidget *window, AppServices &services, DeviceModel &model, WorkAreaPreview &preview,
                      const QRect &workArea, bool linkUp, Hooks hooks);

    CNetWorkDlg &Network() const { return *m_network; }
    CConnectionDlg &Connection() const { return *m_connection; }
    CSystemInfoDlg &SystemInfo() const { return *m_systemInfo; }
    CMessageBox &Notice() const { return *m_notice; }
    CUpdateDlg &Update() const { return *m_update; }

    void ApplyLanguage();
    // The network dialog, after the login.
    void OpenNetwork();
    void ShowSystemInfo();
    void ShowFirmwareUpdate();
    // One notice, not a stack of boxes: a later text replaces the shown one.
    void ShowNotice(const QString &caption, const QString &text);

private:
    std::function<bool()> m_ensureLogin;
    CNetWorkDlg *m_network;
    CConnectionDlg *m_connection;
    CSystemInfoDlg *m_systemInfo;
    CMessageBox *m_notice;
    CUpdateDlg *m_update;
};

} // namespace slate
