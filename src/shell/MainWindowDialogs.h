#pragma once

#include "shell/ComConnection.h"
#include "shell/NetworkDialogModel.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace slate {

class RelabelOnShow;
class AppServices;
class CConnectionDlg;
class CMessageBox;
class CNetWorkDlg;
class CSystemInfoDlg;
class CUpdateDlg;
class DeviceModel;
class WorkAreaPreview;

// The windows the main window opens over itself: the network dialog, the
// connection prompt over the work area while no processor is connected, the
// system status window, the notice window and the firmware update dialog.
// Made hidden, relabelled together, shown on the operator's command. The
// network dialog is built on first use; its model runs from the start.
class MainWindowDialogs {
public:
    struct Hooks {
        NetworkDialogModel::ShowBusy showBusy;
        std::function<bool()> ensureLogin;
        // The connection prompt's buttons: the network or the COM connection.
        std::function<void()> networkConnection;
        std::function<void()> comConnection;
        // The COM dialog's port failed to open, or the operator disconnected
        // it (the link's report of its close ends what waited on it); or it
        // opened (a read-back at once, the lamp waiting for the processor's
        // answer).
        std::function<void()> linkDown;
        std::function<void()> readBack;
    };

    // The prompt is placed over workArea; the firmware dialog finds the
    // output boards' addresses in the preview's board table.
    MainWindowDialogs(QWidget *window, AppServices &services, DeviceModel &model, WorkAreaPreview &preview,
                      const QRect &workArea, bool linkUp, Hooks hooks);

    ~MainWindowDialogs();

    NetworkDialogModel &NetworkModel() const { return *m_networkModel; }
    // Builds the network dialog when it is not yet.
    CNetWorkDlg &Network();
    bool NetworkBuilt() const { return m_network != nullptr; }
    CConnectionDlg &Connection() const { return *m_connection; }
    CSystemInfoDlg &SystemInfo() const { return *m_systemInfo; }
    CMessageBox &Notice() const { return *m_notice; }
    CUpdateDlg &Update() const { return *m_update; }

    void ApplyLanguage();
    // The network dialog, after the login.
    void OpenNetwork();
    void ShowSystemInfo();
    void ShowFirmwareUpdate();
    // The COM connection dialog, after the login, on these link calls and ports.
    void OpenCom(const ComLinkOps &link, const SerialPortSource &ports);
    void ShowAbout();
    // The change-password dialog, without a login first.
    void ChangePassword();
    // A layer error the processor reported.
    void ShowLayerError(int index);
    // One notice, not a stack of boxes: a later text replaces the shown one.
    void ShowNotice(const QString &caption, const QString &text);

private:
    QWidget *m_window;
    AppServices &m_services;
    std::function<bool()> m_ensureLogin;
    std::function<void()> m_linkDown;
    std::function<void()> m_readBack;
    std::unique_ptr<NetworkDialogModel> m_networkModel;
    CNetWorkDlg *m_network = nullptr; // a child of the window, built on first use
    CConnectionDlg *m_connection;
    CSystemInfoDlg *m_systemInfo;
    CMessageBox *m_notice;
    CUpdateDlg *m_update;
    // Each relabels when shown or at its next show (owned by its window).
    RelabelOnShow *m_connectionTexts;
    RelabelOnShow *m_systemInfoTexts;
    RelabelOnShow *m_networkTexts = nullptr;
};

} // namespace slate
