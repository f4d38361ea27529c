#pragma once

#include "controls/ControlIdMap.h"
#include "controls/StretchedPicture.h"
#include "device/link/LinkRecords.h"
#include "device/link/ThreadHop.h"
#include "device/tables/LayerInfo.h"
#include "shell/ComConnection.h"
#include "shell/LoginSession.h"
#include "shell/MainWindowBand.h"
#include "shell/MainWindowClose.h"
#include "shell/MainWindowDialogs.h"
#include "shell/MainWindowLanguage.h"
#include "shell/MainWindowTimers.h"
#include "shell/MainWindowWorkArea.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/ReplyRoutes.h"
#include "shell/WindowReplyRoutes.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <atomic>
#include <functional>
#include <vector>
#include <map>
#include <memory>

class QTimer;

namespace slate {

class AppServices;
class BitmapUploadChannel;
class BusyDisplay;
class CConnectionDlg;
class CNavigationDlg;
class COPInfoDlg;
class StateSync;
class CNetWorkDlg;
class CProgressDlg;
class LinkHandlers;
class MainMenu;
class MenuHandlers;
class ProcessorWaits;
class CSystemInfoDlg;
class CMessageBox;
class CUpdateDlg;
class StatusArea;
class StatusHandlers;
class UploadHandlers;

// The main window: owns the panels, the reply handler groups and the
// timers, and runs the orderly start and end of the window. The services
// (link, tables, user store, job queue) are the application's: the window
// uses them and never ends one. Reply handlers run on the window thread, in
// arrival order; the destructor unregisters them, whatever way the window goes.
class COrrin_SlateDlg : public QDialog, public ControlIdMap, public ReplyHandlerHost {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 103,
        kTabOutput = MainWindowBand::kTabOutput,
        kTabLayer = MainWindowBand::kTabLayer,
        kTabInput = MainWindowBand::kTabInput,
        kTabScenes = MainWindowBand::kTabScenes,
        kTabSwitch = MainWindowBand::kTabSwitch,
        kLockButton = MainWindowBand::kLockButton,
        kLabelStatus = 1100,
        kLabelConnection = 1176,
    };
    static constexpr int kLayerCount = 432;
    static const QString kBanner;

    explicit COrrin_SlateDlg(AppServices &services, QWidget *parent = nullptr);
    ~COrrin_SlateDlg() override;

    // Shorter periods for tests; must be set before Init.
    void SetTimerPeriod(int timerId, int periodMs) { m_timers.SetPeriod(timerId, periodMs); }
    // The start-up of the window, in its fixed order. Call once.
    void Init();

    // --- timers
    void SetTimer(int timerId, int periodMs = -1) override { m_timers.Start(timerId, periodMs); }
    void KillTimer(int timerId) override { m_timers.Stop(timerId); }
    bool IsTimerActive(int timerId) const { return m_timers.IsActive(timerId); }
    int TimerPeriod(int timerId) const { return m_timers.Period(timerId); }
    void OnTimer(int timerId) { m_timers.Fire(timerId); }

    // --- link indicator, status area and reply handler groups
    void UpdateLinkIndicator(int connected) override;
    void ReArmWatchdog() override;
    bool IsConnected() const;
    StatusArea &Status() override { return *m_status; }
    StatusHandlers &StatusReplies() { return *m_statusHandlers; }
    CSystemInfoDlg *SystemInfo() override { return m_dialogs ? &m_dialogs->SystemInfo() : nullptr; }
    CMessageBox *MessageBoxDlg() const { return m_dialogs ? &m_dialogs->Notice() : nullptr; }
    CUpdateDlg *UpdateDlg() const { return m_dialogs ? &m_dialogs->Update() : nullptr; }
    // --- menu
    MainMenu &Menu() { return *m_menu; }
    MenuHandlers &MenuReplies() { return *m_menuHandlers; }
    // The client area: the window below its menu bar.
    QRect ClientRect() const;
    int MenuBarHeight() const;
    // The processor's state: model, read-back, write-back, their replies.
    StateSync &Sync() { return *m_sync; }
    LinkHandlers &LinkReplies() { return *m_linkHandlers; }
    // The one picture upload at a time (captions, remarks) and its replies.
    BitmapUploadChannel &BitmapUploads() { return *m_bitmapUploads; }
    UploadHandlers &UploadReplies() { return *m_uploadHandlers; }
    QRect WorkAreaRect() const { return m_rcWorkArea; }

    // --- busy display
    BusyDisplay &Busy() override { return *m_busy; }
    // The progress window, made (hidden) if it was not yet.
    CProgressDlg *ProgressDlg() const;
    // Builds the network dialog when it is not yet (its model runs from the start).
    CNetWorkDlg *NetworkDlg() const { return m_dialogs ? &m_dialogs->Network() : nullptr; }
    NetworkDialogModel *NetworkModel() const { return m_dialogs ? &m_dialogs->NetworkModel() : nullptr; }
    bool NetworkDlgBuilt() const { return m_dialogs && m_dialogs->NetworkBuilt(); }
    CConnectionDlg *ConnectionDlg() const { return m_dialogs ? &m_dialogs->Connection() : nullptr; }
    // The work area (canvas and panels) and the navigation bar.
    COPInfoDlg *WorkArea() const { return m_workArea ? &m_workArea->Host() : nullptr; }
    CNavigationDlg *NavigationBar() const { return m_workArea ? &m_workArea->NavigationBar() : nullptr; }
    // The two view tabs: layer setting (view 0) and output setting (view 1).
    void OnLayerSetting();
    void OnOutputSetting();
    // The lock button: unchecked locks the layers on the canvas.
    void OnLockLayers();
    // Whether a screen on that output has more layers over it than the output
    // shows (bit 15 of the id ignored); asked before a preset is saved.
    bool IsPortLayerLimitExceeded(std::uint16_t portId) const
    {
        return m_workArea && m_workArea->IsPortLayerLimitExceeded(portId);
    }
    // The "Network" command: after the login, the network connection dialog.
    void OnNetworkConnection()
    {
        if (m_dialogs)
            m_dialogs->OpenNetwork();
    }
    QString JobPath() const { return m_strJobPath; }

    // --- login
    // True when no login is needed or the operator logged in now.
    bool EnsureLogin() { return m_login->Ensure(); }
    void Logout() { m_login->Logout(); }
    // Replaces the login dialog that EnsureLogin runs (tests); true = logged in.
    void SetLoginPrompt(std::function<bool()> prompt) { m_login->SetPrompt(std::move(prompt)); }
    // No login needed, or the operator logged in and has not logged out since.
    bool IsLoggedIn() const;
    // The end (true) or start (false) of a long job's wait: the work area is
    // enabled again only for an operator who is logged in.
    void EnableWorkArea(bool enable);

    // --- COM connection
    // The link calls and the port list the COM dialog uses (tests: a fake
    // link, a pseudo-terminal); set before the dialog runs.
    void SetComLink(ComLinkOps ops) { m_comLink = std::move(ops); }
    void SetSerialPortSource(SerialPortSource source) { m_comPorts = std::move(source); }

    // --- language
    void ApplyLanguageTexts() { m_language->ApplyTexts(); }
    void ApplyLanguageFonts(bool english) { m_language->ApplyFonts(english); }
    // One of the language commands: "Chinese", "English" or "Russian".
    void OnLanguage(const QString &language);
    void ApplyMenuLanguage() { m_language->ApplyMenu(); }
    // The windows built later join the language switch here.
    void RegisterLanguageRelabel(std::function<void(bool english)> relabel)
    {
        m_language->Register(std::move(relabel));
    }

    // --- replies
    void RegisterDeviceCallbacks();
    // Routes of the parts built after the shell (their panels' replies),
    // registered the same way, through the one hop to this thread.
    void AddReplyRoutes(std::vector<ReplyRoute> routes) { m_routes->Add(std::move(routes)); }

    // The orderly end of the window (the services end after it, by their
    // owner); false when the operator kept the window open.
    bool OnClose() { return m_close->Ask(); }
    // The same end without the login or the question (the session ends),
    // then the window closes.
    void EndWithoutAsking();
    bool IsShutDown() const { return m_close->IsShutDown(); }
    // Ending without the operator (EndWithoutAsking): nothing on the way out may ask.
    bool IsEndingUnattended() const { return m_close->IsUnattended(); }
    // Replies refused because they reached the window off its thread.
    int RepliesRefusedOffThread() const { return m_routes->RefusedOffThread(); }
    // Tests: the connect button's results pass through hold (see MainWindowWorkArea).
    void SetTcpResultHold(MainWindowWorkArea::TcpResultHold hold)
    {
        if (m_workArea)
            m_workArea->SetTcpResultHold(std::move(hold));
    }

public slots:
    // "Login": the login itself and nothing more.
    void OnLogin() { EnsureLogin(); }
    // "Change Password": the change-password dialog, without a login first.
    void OnChangePassword();
    // "COM Connection": after the login, the COM connection dialog.
    void OnComConnect();
    // "Reset To Default": after the login, on a live link and the operator's OK.
    void OnResetToDefault();
    // "Firmware update", after the login.
    void OnFirmwareUpdate() { m_dialogs->ShowFirmwareUpdate(); }
    // "Network Display Board", after the login: flips the board preview.
    void OnNetworkDisplayBoard();
    // "About", from the menu or the system menu.
    void ShowAboutBox();
    // Starts a background load (the background panel's call).
    void LoadBackground();
    // Opens the TCP link that carries pictures for an upload, as the work
    // area's connect button does but reading nothing back; done(ok) on this
    // thread once the processor answered.
    void OpenTcpLink(std::function<void(bool ok)> done);
    // A click on the status lamps: the system status window.
    void ShowSystemInfo() { m_dialogs->ShowSystemInfo(); }
    // "Upload Data" and "Download Data".
    void OnUploadData();
    void OnDownloadData();

signals:
    // Hooks for the parts of the program that attach to the main window.
    // The full open of a project (the start-up project).
    void loadProjectRequested(const QString &path);
    // A file laid over the model (back from the scene views to "userPre.ini").
    void reloadProjectRequested(const QString &path);
    // A save of path; during the close it must be done before the slot returns.
    void saveProjectRequested(const QString &path);
    void readBackRequested();
    void packageSent();
    void deviceFound(const slate::DeviceFound &found);
    void networkConfigReceived(const QByteArray &bytes);
    void linkIndicatorChanged(bool connected);
    void titleChanged(const QString &title);
    // Reset To Default went out: the model is reset (releasing the preview boards).
    void resetAllRequested(bool releaseBoards);
    void boardPreviewToggled(bool on);
    // The language changed after the main window's own relabelling.
    void languageChanged(bool english);
    // The processor's matrix is back: the sources panel's "Matrix Input" too.
    void matrixPresent();
    // The external matrix's answer (0x0133), for the input signal panel's log.
    void matrixTextReceived(const QString &text);
    // A background load or logo command asked of the processor was answered
    // or timed out: the background panel takes input again.
    void backgroundLoadEnded();
    // The operator logged out: windows that change the processor close.
    void loggedOut();
    // The link went down: what waits for the processor's answer ends now.
    void linkLost();
    // The window closed after its orderly end: the program ends.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Escape never closes the main window; closing goes through OnClose.
    void reject() override {}

private:
    void CreateChildWindows();
    void CreateWorkArea();
    // Where the work area's button strip starts in the band: right of the visible tabs.
    static constexpr int kWorkAreaButtonsLeft = 390;
    void CreateStatusPanel();
    void ReadNetworkIp();
    void LoadStartupProject();
    void LayoutBelowMenuBar();
    void LayoutControls(bool maximised);
    void OnLinkClicked();
    void OnTitleTick();
    void CreateStateSync();
    void CreateLogin();

    // ReplyHandlerHost
    bool IsWorkerRunning() const override { return m_bInitialised && !IsShutDown(); }
    bool IsSerialLink() const override;
    bool IsLinkOpen() const override;
    std::uint64_t SerialChangesSent() const override;
    void SendCommand(std::uint16_t id, std::initializer_list<std::uint8_t> first) override;
    void RequestReadBack() override { emit readBackRequested(); }
    void TellLostChanges(std::function<void()> closed, bool unanswered) override;
    void TellNothingAnswered() override;
    void ReportPackageSent() override { emit packageSent(); }
    void ReportLinkDown(bool closed) override;
    void EndWaitsForLostLink() override;
    void ReportDeviceFound(const DeviceFound &found) override { emit deviceFound(found); }
    void ReportNetworkConfig(const QByteArray &bytes) override;

    AppServices &m_services;
    std::unique_ptr<WindowReplyRoutes> m_routes; // its destructor unregisters them
    std::unique_ptr<LoginSession> m_login;
    MainWindowTimers m_timers{this};
    std::unique_ptr<MainWindowClose> m_close;
    std::unique_ptr<MainWindowLanguage> m_language;

    std::unique_ptr<BusyDisplay> m_busy;
    std::unique_ptr<MainWindowWorkArea> m_workArea;
    StatusArea *m_status = nullptr;
    std::unique_ptr<StatusHandlers> m_statusHandlers;
    std::unique_ptr<StateSync> m_sync;
    std::unique_ptr<LinkHandlers> m_linkHandlers;
    MainMenu *m_menu = nullptr;
    std::unique_ptr<MenuHandlers> m_menuHandlers;
    std::unique_ptr<BitmapUploadChannel> m_bitmapUploads;
    std::unique_ptr<UploadHandlers> m_uploadHandlers;
    std::unique_ptr<MainWindowDialogs> m_dialogs;
    std::unique_ptr<ProcessorWaits> m_waits;
    void CreateMenu();
    void PlaceOnScreen();
    void ConnectMenuCommands();
    MainWindowBand *m_band = nullptr;

    QString m_strJobPath;

    int m_nTitlePhase = 0;
    bool m_bInitialised = false;

    QRect m_rcClient;
    QRect m_rcInitialClient;
    QRect m_rcWorkArea;
    QImage m_background;
    // Kept at the window's size: a switch or a blink repaints a few labels.
    StretchedPicture m_stretchedBackground;

    ComLinkOps m_comLink;
    SerialPortSource m_comPorts = DefaultSerialPortSource();
};

} // namespace slate
