#pragma once

#include "controls/ControlIdMap.h"
#include "device/tables/LayerInfo.h"
#include "device/link/LinkRecords.h"
#include "device/protocol/ReplyRecord.h"
#include "device/protocol/StatusReplies.h"
#include "shell/ComConnection.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QTimer;

namespace slate {

class CConnectionDlg;
class CGdipButton;
class CNetWorkDlg;
class CProgressDlg;
class MainWorker;
enum class WorkerJob;

// The main window: owns the panels, the reply handlers, the worker, the
// timers and the status area, and runs the orderly start and end of the
// program. Reply handlers run here, on the window thread, in arrival order.
class COrrin_SlateDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 103,
        kTabOutput = 1052,
        kTabLayer = 1001,
        kTabInput = 1002,
        kTabScenes = 1135,
        kTabSwitch = 1170,
        kLockButton = 1173,
        kLabelStatus = 1100,
        kLabelConnection = 1176,
    };
    enum TimerId : int {
        kTimerBackgroundLoad = 1,
        kTimerReadBack = 2,
        kTimerWatchdog = 3,
        kTimerPowerUp = 4,
        kTimerElectrical = 5,
        kTimerLinkBlink = 6,
        kTimerStatusBlink = 7,
        kTimerTitle = 9,
        kTimerListenerRestart = 10,
        kTimerPortQuery = 11,
        kTimerEthPortType = 13,
        kTimerIdleLogout = 14,
        kTimerBusyEnd = 15,
        kTimerEthRefresh = 16,
        kTimerDevicePoll = 1669,
        // Ends a busy display that waits for a processor that no longer answers.
        kTimerBusyGuard = 1670,
    };
    static constexpr int kLayerCount = 432;
    static const QString kBanner;

    explicit COrrin_SlateDlg(QWidget *parent = nullptr);
    ~COrrin_SlateDlg() override;

    // Shorter periods for tests; must be set before Init.
    void SetTimerPeriod(int timerId, int periodMs);
    // The start-up of the window, in its fixed order. Call once.
    void Init();

    // --- timers
    void SetTimer(int timerId, int periodMs = -1);
    void KillTimer(int timerId);
    bool IsTimerActive(int timerId) const;
    int TimerPeriod(int timerId) const;
    void OnTimer(int timerId);

    // --- link indicator and status
    void UpdateLinkIndicator(int connected);
    bool IsConnected() const { return m_bConnected != 0; }
    bool IsElectricalOk() const { return m_bElectricalOk != 0; }
    bool IsTemperatureOk() const { return m_bTemperatureOk != 0; }
    int DeviceState() const { return m_nDeviceState; }
    bool IsPoweredUp() const { return m_bPoweredUp != 0; }
    const std::optional<TemperatureReply> &LastTemperature() const { return m_lastTemperature; }
    const std::array<std::uint8_t, 20> &DeviceInfo() const { return m_deviceInfo; }
    bool DeviceInfoReceived() const { return m_bDeviceInfoReceived; }
    QRect LinkLampRect() const { return m_rcLinkLamp; }
    QRect StatusLampRect() const { return m_rcStatusLamp; }
    QRect TempImageRect() const { return m_rcTempImage; }
    QRect WorkAreaRect() const { return m_rcWorkArea; }

    // --- busy display and worker
    void ShowProgressBar(const QString &text, int range, int pos);
    void ShowBusy(bool show, const QString *text = nullptr);
    void SetBusyState(int busy);
    void RequestJob(WorkerJob job);
    void RequestBusy(int busy);
    CProgressDlg *ProgressDlg() const { return m_progressDlg; }
    CNetWorkDlg *NetworkDlg() const { return m_networkDlg; }
    CConnectionDlg *ConnectionDlg() const { return m_connectionDlg; }
    // The "Network" command: after the login, the network connection dialog.
    void OnNetworkConnection();
    MainWorker *Worker() const { return m_worker.get(); }
    QString JobPath() const { return m_strJobPath; }

    // --- login
    // True when no login is needed or the operator logged in now.
    bool EnsureLogin();
    void Logout();
    // Replaces the login dialog that EnsureLogin runs (tests); true = logged in.
    void SetLoginPrompt(std::function<bool()> prompt) { m_loginPrompt = std::move(prompt); }

    // --- COM connection
    // The link calls and the port list the COM dialog uses (tests: a fake
    // link, a pseudo-terminal); set before the dialog runs.
    void SetComLink(ComLinkOps ops) { m_comLink = std::move(ops); }
    void SetSerialPortSource(SerialPortSource source) { m_comPorts = std::move(source); }

    // --- language
    void ApplyLanguageTexts();
    void ApplyLanguageFonts(bool english);

    // --- replies
    void RegisterDeviceCallbacks();
    void OnLinkState(const LinkState &state);
    void OnReplyDeviceState(const DeviceStateReply &reply);
    void OnReplyDeviceInfo(const ReplyRecord &record);
    void OnReplyDeviceStatus(const DeviceStatusReply &reply);
    void OnReplyTemperature(const TemperatureReply &reply);
    void OnReplyVoltage(const SupplyReply &reply);
    void OnReplyCurrent(const SupplyReply &reply);
    void OnReplyBoardVersions(const BoardVersionsReply &reply);
    void OnReplyJobDone();
    void OnPackageSent();
    void OnDeviceFound(const DeviceFound &found);
    void OnReplyNetworkConfig(const ReplyRecord &record);
    // Kill the watchdog, show the link up, arm the watchdog again.
    void ReArmWatchdog();

    // The orderly end; false when the operator kept the window open.
    bool OnClose();
    bool IsShutDown() const { return m_bShutDown; }
    // Reply handlers that ran anywhere but on the window thread (always 0).
    static int HandlersOffWindowThread() { return s_handlersOffWindowThread.load(); }

public slots:
    // "Login": the login itself and nothing more.
    void OnLogin();
    // "Change Password": the change-password dialog, without a login first.
    void OnChangePassword();
    // "COM Connection": after the login, the COM connection dialog.
    void OnComConnect();

signals:
    // Hooks for the parts of the program that attach to the main window.
    void loadProjectRequested(const QString &path);
    void saveProjectRequested(const QString &path);
    void readBackRequested();
    void packageSent();
    void deviceFound(const slate::DeviceFound &found);
    void networkConfigReceived(const QByteArray &bytes);
    void linkIndicatorChanged(bool connected);
    void titleChanged(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void CreateChildWindows();
    void CreateConnectionWindows();
    void CreateStatusPanel();
    void ReadNetworkIp();
    void StartWorker();
    void LoadStartupProject();
    void LayoutControls(bool maximised);
    void DrawStatusIcons(QPainter &painter);
    void ReenableInterface();
    void GuardBusy(bool busy);
    void OnTitleTick();
    void OnIdleTick();
    QTimer *timer(int timerId);

    std::map<int, QTimer *> m_timers;
    std::map<int, int> m_periods;

    CProgressDlg *m_progressDlg = nullptr;
    CNetWorkDlg *m_networkDlg = nullptr;
    CConnectionDlg *m_connectionDlg = nullptr;
    QRect m_rcConnectionPanel;
    std::unique_ptr<MainWorker> m_worker;
    std::array<CGdipButton *, 6> m_buttons{};
    QLabel *m_labelStatus = nullptr;
    QLabel *m_labelConnection = nullptr;
    QFont m_fontTabs;

    std::array<_LAYER_INFO, kLayerCount> m_layerSnapshot{};
    QString m_strJobPath;
    int m_bSetCurrent = 0;
    std::atomic<int> m_bBusy{0};

    int m_bConnected = 0;
    int m_bElectricalOk = 1;
    int m_bTemperatureOk = 1;
    int m_bPoweredUp = 0;
    int m_nDeviceState = 0;
    int m_bDeviceLoadingBackground = 0;
    int m_nTitlePhase = 0;
    bool m_bLinkBlink = false;
    bool m_bStatusBlink = false;
    bool m_bShutDown = false;
    bool m_bInitialised = false;

    std::optional<TemperatureReply> m_lastTemperature;
    std::optional<DeviceStatusReply> m_lastStatus;
    std::array<std::uint8_t, 20> m_deviceInfo{};
    bool m_bDeviceInfoReceived = false;

    QRect m_rcClient;
    QRect m_rcInitialClient;
    QRect m_rcWorkArea;
    QRect m_rcLinkLamp;
    QRect m_rcStatusLamp;
    QRect m_rcTempImage;
    QImage m_imgTempOk;
    QImage m_imgTempError;
    QImage m_background;
    QPoint m_ptIdleCursor;

    std::function<bool()> m_loginPrompt;
    ComLinkOps m_comLink = ComLinkOps::Default();
    SerialPortSource m_comPorts = DefaultSerialPortSource();
    void OnComLinkOpened(bool opened);
    static std::atomic<int> s_handlersOffWindowThread;
};

// The current project file, shared by the title, the worker jobs and the close.
extern QString g_strProjectFile;

} // namespace slate
