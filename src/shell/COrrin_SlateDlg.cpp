#include "shell/COrrin_SlateDlg.h"

#include "controls/CGdipButton.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/AppServices.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "device/files/UserStore.h"
#include "device/link/BitmapUploadChannel.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/TextTables.h"
#include "platform/ProgramFolder.h"
#include "shell/BusyDisplay.h"
#include "shell/CAboutDlg.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/CMessageBox.h"
#include "shell/CNetWorkDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/DialogModelLinks.h"
#include "shell/LinkHandlers.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/PreviewModelLinks.h"
#include "shell/ProjectFile.h"
#include "shell/ReplyRoutes.h"
#include "shell/StartupProject.h"
#include "shell/StatusArea.h"
#include "shell/StatusHandlers.h"
#include "shell/UploadHandlers.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/status/CSystemInfoDlg.h"
#include "shell/status/SystemStatus.h"
#include "shell/sync/StateSync.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/OverlapLimits.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QThread>
#include <QFileInfo>
#include <QTimer>


namespace slate {

const QString COrrin_SlateDlg::kBanner =
    QStringLiteral(" KESTRALON-VANTREL MULTI-DISPLAY SYSTEM         ORX-5210  Version: V1.013X");

namespace {

// The start-up size: 767 x 403 dialog units of the template.
constexpr QSize kInitialClient(1150, 655);
// The bottom band's visible tabs (380 pixels) beside the lock button and the
// status area, and a work area to see.
constexpr QSize kMinimumClient(720, 400);

} // namespace

COrrin_SlateDlg::COrrin_SlateDlg(AppServices &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_comLink(ComLinkOps::Default(services.link()))
{
    // Constructs members only: no window content, socket, file or thread yet.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background picture covers it: no fill first
    m_routes = std::make_unique<WindowReplyRoutes>(m_services.link(), *this, [this](std::function<void()> handler) {
        // A hold of the queue (after the output report) delays them all.
        m_sync->Queue().Run([this, handler = std::move(handler)] {
            if (!m_bShutDown)
                handler();
        });
    });
    CreateLogin();
    m_statusHandlers = std::make_unique<StatusHandlers>(*this);
    m_linkHandlers = std::make_unique<LinkHandlers>(*this, *m_statusHandlers);
    CreateStateSync();
    CreateUploadChannel();
}

void COrrin_SlateDlg::CreateUploadChannel()
{
    m_uploadTimer = new QTimer(this);
    m_uploadTimer->setSingleShot(true);
    BitmapUploadChannel::Ops ops;
    ops.sendCommand = [&link = m_services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    ops.sendChunk = [&link = m_services.link()](int offset, int length, std::span<const std::uint8_t> data) {
        link.SendCaption(offset, length, data);
    };
    ops.startTimer = [this](int ms) { m_uploadTimer->start(ms); };
    ops.stopTimer = [this] { m_uploadTimer->stop(); };
    m_bitmapUploads = std::make_unique<BitmapUploadChannel>(std::move(ops));
    connect(m_uploadTimer, &QTimer::timeout, this, [this] { m_bitmapUploads->OnTimer(); });
    m_uploadHandlers = std::make_unique<UploadHandlers>(*this, *m_bitmapUploads);
}

void COrrin_SlateDlg::CreateStateSync()
{
    SyncUi ui;
    ui.ensureLogin = [this] { return EnsureLogin(); };
    ui.isLinkUp = [this] { return IsConnected(); };
    ui.isPoweredUp = [this] { return m_statusHandlers->IsPoweredUp(); };
    ui.confirm = [this](const QString &text, const QString &caption) {
        return ShowMessage(this, text, caption, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ui.message = [this](const QString &text, const QString &caption) { ShowMessage(this, text, caption); };
    ui.showProgress = [this](const QString &text, bool onlyIfHidden) {
        if (!m_busy || (onlyIfHidden && m_busy->IsShown()))
            return;
        m_busy->SetText(text);
        m_busy->SetBusyState(1, BusyDisplay::Wait::ForProcessor);
    };
    ui.progressVisible = [this] { return m_busy && m_busy->IsShown(); };
    ui.endBusy = [this] {
        if (m_busy)
            m_busy->SetText(QString());
        ReenableInterface();
    };
    ui.updateLinkIndicator = [this](int connected) { UpdateLinkIndicator(connected); };
    ui.rearmWatchdog = [this] { ReArmWatchdog(); };
    ui.resetAll = [this](bool releaseBoards) { m_sync->Model().ResetAll(releaseBoards); };
    ui.startOutputSettingsJob = [this] {
        // The layers go, then the canvas sends its download (its one executor).
        if (m_opInfoDlg) {
            m_opInfoDlg->PaintDlg()->DeleteAllLayers();
            m_opInfoDlg->PaintDlg()->DownloadOutputSettings();
        }
    };
    ui.log = [](const QString &text) { LogCommandText(text); };
    ui.clearVersionTexts = [this] {
        if (m_pSystemInfoDlg)
            m_pSystemInfoDlg->ClearVersionTexts();
    };
    ui.disableMatrixSetting = [this] {
        if (m_menu)
            m_menu->EnableMatrixSetting(false);
        if (m_opInfoDlg)
            emit m_opInfoDlg->matrixInputAvailable(false);
    };
    m_sync = std::make_unique<StateSync>(this, std::move(ui), SyncLink::ForSocket(m_services.link()),
                                         m_services.inputs(), m_services.outputs(), m_services.layers());
    m_sync->Model().projectFile = [] { return CurrentProjectFile(); };
    connect(this, &COrrin_SlateDlg::readBackRequested, this, [this] { m_sync->ReadBack().RestAllAndGetData(); });
    connect(&m_sync->Replies(), &PortScreenLayerReplies::layerErrorReported, this,
            [this](int index) { ShowLayerError(index); });
}

void COrrin_SlateDlg::ReportNetworkConfig(const QByteArray &bytes)
{
    emit networkConfigReceived(bytes);
    // The processor's address may have changed: its screens are counted afresh.
    m_sync->Model().newScreens = 0;
    m_sync->Model().screenReports = 0;
}

void COrrin_SlateDlg::ShowLayerError(int index)
{
    const QString text = MainWindowTexts::LayerError(index);
    if (index == 255) {
        // Shown once the handler has returned: the replies behind it go on.
        ShowMessageLater(this, text, MainWindowTexts::Tips());
        return;
    }
    // One notice, not a stack of boxes: a later error replaces its text.
    // The tab run before the line break only padded the old fixed-width label.
    m_pMessageBox->setWindowTitle(MainWindowTexts::Tips());
    m_pMessageBox->ShowText(QString(text).replace(QRegularExpression(QStringLiteral("[\t ]*\r\n")), QStringLiteral("\n")));
}

void COrrin_SlateDlg::OnUploadData()
{
    m_sync->ReadBack().OnUploadData();
}

void COrrin_SlateDlg::OnDownloadData()
{
    m_sync->WriteBack().OnDownloadData();
}

void COrrin_SlateDlg::SendOutputSettings()
{
    m_sync->WriteBack().SendOutputSettings();
}

// No reply reaches this window any more, closed or not: m_routes goes first.
COrrin_SlateDlg::~COrrin_SlateDlg() { m_routes.reset(); }

void COrrin_SlateDlg::SetTimerPeriod(int timerId, int periodMs)
{
    m_timers.SetPeriod(timerId, periodMs);
}

int COrrin_SlateDlg::TimerPeriod(int timerId) const
{
    return m_timers.Period(timerId);
}

void COrrin_SlateDlg::SetTimer(int timerId, int periodMs)
{
    m_timers.Start(timerId, periodMs);
}

void COrrin_SlateDlg::KillTimer(int timerId)
{
    m_timers.Stop(timerId);
}

bool COrrin_SlateDlg::IsTimerActive(int timerId) const
{
    return m_timers.IsActive(timerId);
}

// ---------------------------------------------------------------- start-up

void COrrin_SlateDlg::Init()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    InstallFontSubstitutions();
    CreateMenu();
    resize(kInitialClient.width(), kInitialClient.height() + MenuBarHeight());
    // Small enough for any screen, large enough that the bottom band's
    // visible controls never overlap or leave the window.
    setMinimumSize(kMinimumClient.width(), kMinimumClient.height() + MenuBarHeight());
    ApplySkinPalette(this);

    m_sync->Model().ResetLayerSnapshot();

    RegisterDeviceCallbacks();
    CreateChildWindows();
    CreateStatusPanel();
    ReadNetworkIp();
    LogCommandText(QStringLiteral("Init System ."));

    m_status->LoadPictures(platform::programFile(QStringLiteral("Image/temp_OK.png")),
                           platform::programFile(QStringLiteral("Image/temp_Error.png")));
    m_background = LoadPngResource(106);

    ApplyLanguageTexts();
    ApplyMenuLanguage();
    ApplyLanguageFonts(GetCurLanguage() == QLatin1String("English"));
    LoadStartupProject();
    OnOutputSetting();

    SetTimer(kTimerTitle);
    m_nTitlePhase = 0;
    ShowNavigationBar();
    SetTimer(kTimerWatchdog);
    SetTimer(kTimerListenerRestart);
    // Without a login the work area waits; the bar stays usable, as its
    // buttons ask for the login.
    EnableWorkArea(true);
}

void COrrin_SlateDlg::ShowNavigationBar()
{
    // The bar is the operator's way to the side panels: it opens at the
    // left edge, below the menu, over the work area.
    const QPoint origin = isVisible() ? mapToGlobal(QPoint(0, 0)) : geometry().topLeft();
    m_navigationDlg->move(origin + QPoint(0, MenuBarHeight() + 100));
    m_navigationDlg->show();
    m_navigationDlg->raise();
}

bool COrrin_SlateDlg::IsLoggedIn() const
{
    return m_login->LoggedIn();
}

void COrrin_SlateDlg::EnableWorkArea(bool enable)
{
    if (m_opInfoDlg)
        m_opInfoDlg->EnablePanels(enable && IsLoggedIn());
}

void COrrin_SlateDlg::RegisterDeviceCallbacks()
{
    // Each handler receives its record on the window thread, in arrival order.
    std::vector<ReplyRoute> routes = MainWindowReplyRoutes({*m_linkHandlers, *m_statusHandlers, m_menuHandlers.get(),
                                                                       m_uploadHandlers.get()});
    for (ReplyRoute &route : m_sync->Routes())
        routes.push_back(std::move(route));
    m_routes->Start(std::move(routes));
}

void COrrin_SlateDlg::CreateChildWindows()
{
    m_rcClient = QRect(QPoint(0, MenuBarHeight()), kInitialClient);
    m_rcInitialClient = m_rcClient;
    m_rcWorkArea = m_rcClient.adjusted(0, 0, 0, -50);
    m_progressDlg = new CProgressDlg(this);
    m_progressDlg->hide();
    m_busy = std::make_unique<BusyDisplay>(this, m_progressDlg, [this](bool busy) {
        if (busy)
            SetTimer(kTimerBusyGuard);
        else
            KillTimer(kTimerBusyGuard);
    });
    CreateWorkArea();
    CreateConnectionWindows();
    m_pSystemInfoDlg = new CSystemInfoDlg(this);
    m_pSystemInfoDlg->SetTables(&m_services.inputs(), &m_services.outputs());
    m_pSystemInfoDlg->setWindowModality(Qt::ApplicationModal); // the main window waits while it shows
    m_pSystemInfoDlg->hide();
    m_pMessageBox = new CMessageBox(this);
    m_pMessageBox->hide();
    m_updateDlg = new CUpdateDlg(this);
    m_updateDlg->SetTables(&m_services.inputs(), &m_services.outputs());
    m_updateDlg->hide();
    ConnectDialogsToModel(m_sync->Model(), *m_updateDlg, *m_pSystemInfoDlg);
    m_updateDlg->SetBoardAddresses(
        [](PortId) { return QString(); }, // the Ethernet input panel gives these (SetInputBoardAddresses)
        [this](PortId port) {
            return m_services.outputs().GetBoardIpOfOutput(port, m_opInfoDlg->Preview().Boards());
        });
}

void COrrin_SlateDlg::CreateWorkArea()
{
    m_opInfoDlg = new COPInfoDlg(m_services.outputs(), m_services.inputs(), this);
    m_opInfoDlg->setGeometry(m_rcWorkArea);
    m_opInfoDlg->SetCanvasRect(QRect(QPoint(0, 0), m_rcWorkArea.size()));
    WorkAreaHostHooks hooks;
    hooks.ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return ShowMessage(owner, text, caption, buttons);
    };
    hooks.savePreviewState = [this](const QString &path) { emit saveProjectRequested(path); };
    hooks.reloadProject = [this](const QString &path) { emit reloadProjectRequested(path); };
    hooks.postBusy = [this](bool busy, const QString &) { RequestBusy(busy ? 1 : 0); };
    hooks.sendOutputSettings = [this] { m_opInfoDlg->PaintDlg()->DownloadOutputSettings(); };
    hooks.ensureLogin = [this] { return EnsureLogin(); };
    hooks.connectTcp = [this](bool open) { OpenTcpLink(open); };
    hooks.bitmapUploads = m_bitmapUploads.get();
    hooks.groupMasks = &m_sync->Model().groupMasks;
    m_opInfoDlg->SetHooks(std::move(hooks));
    // The connect button sits in the bottom band, beside the view tabs.
    m_opInfoDlg->ButtonStrip()->setParent(this);
    m_opInfoDlg->ButtonStrip()->show();
    CPaintDlg *paint = m_opInfoDlg->PaintDlg();
    CFXSocket &link = m_services.link();
    const auto sendCommand = [&link](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    paint->SetCommandSender(sendCommand);
    paint->SetManyOutputsSource([] { return ManyOutputs(); });
    // The download's closing exchange waits for its queued frames; the
    // packaged form is an exchange the write-back answers.
    paint->SetExchangeOpener([this](std::uint8_t sub) { m_sync->WriteBack().SendExchangeWhenSettled(sub); });
    paint->SetProjectFileSource([] { return CurrentProjectFile(); });
    connect(paint, &CPaintDlg::outputSettingsRequested, this, &COrrin_SlateDlg::SendOutputSettings);
    m_canvasLayers = std::make_unique<LayerTableCanvasList>(m_services.layers());
    ConnectCanvasLayerSends(*m_canvasLayers, *paint, [&link] { return &link; },
                            [host = m_opInfoDlg] { return host->ScenePreviewActive(); }, m_services.inputs(),
                            m_services.outputs());
    m_opInfoDlg->PaintDlg()->SetLayerList(m_canvasLayers.get());
    connect(m_opInfoDlg->PaintDlg(), &CPaintDlg::outputTabRequested, this, &COrrin_SlateDlg::OnOutputSetting);
    connect(m_opInfoDlg->PaintDlg(), &CPaintDlg::layerTabRequested, this, &COrrin_SlateDlg::OnLayerSetting);
    connect(m_opInfoDlg->PaintDlg(), &CPaintDlg::viewModeRequested, m_opInfoDlg, &COPInfoDlg::SetViewMode);
    // Blending and gamma changes of an existing screen go to the processor at once.
    m_opInfoDlg->BoxDialog()->SetCommandSender(sendCommand);
    RegisterLanguageRelabel([this](bool) { m_opInfoDlg->RelabelScreenPanel(); });

    m_navigationDlg = new CNavigationDlg(this);
    m_navigationDlg->SetHost(m_opInfoDlg);
    m_navigationDlg->SetLoginCheck([this] { return EnsureLogin(); });
    m_navigationDlg->hide();
    connect(m_opInfoDlg, &COPInfoDlg::networkInputsAvailable, m_navigationDlg,
            [this](bool on) { m_navigationDlg->SetButtonAvailable(kPanelNetworkInputs, on); });
    connect(m_opInfoDlg, &COPInfoDlg::multiPreviewAvailable, m_navigationDlg,
            [this](bool on) { m_navigationDlg->SetButtonAvailable(kPanelMultiPreview, on); });
    connect(m_opInfoDlg, &COPInfoDlg::panelButtonState, m_navigationDlg, &CNavigationDlg::SetButtonState);
    connect(this, &COrrin_SlateDlg::matrixPresent, m_opInfoDlg, [this] { emit m_opInfoDlg->matrixInputAvailable(true); });
    CreateWorkAreaPanels(*m_opInfoDlg, m_services);

    // The read-back's reports reach the canvas, and the tabs follow them.
    ConnectWorkAreaToModel(m_sync->Model(), *m_opInfoDlg);
    connect(&m_sync->Model(), &DeviceModel::outputViewRequested, this, &COrrin_SlateDlg::OnOutputSetting);
    connect(&m_sync->Model(), &DeviceModel::layerViewRequested, this, &COrrin_SlateDlg::OnLayerSetting);
    ConnectLivePreview();
}

void COrrin_SlateDlg::OpenTcpLink(bool open)
{
    CFXSocket &link = m_services.link();
    if (!open) {
        link.CloseTcp();
        return;
    }
    // The result comes on a worker: a failure releases the button again, so
    // it never shows a link that is not there.
    link.ConnectTcp(link.PeerIp(), link.Settings().tcpPort, kTcpConnectTimeoutMs,
                    [post = m_tcpHop->poster(), this](bool ok) {
                        if (!ok)
                            post([this] { m_opInfoDlg->SetConnectPressed(false); });
                    });
}

void COrrin_SlateDlg::ConnectLivePreview()
{
    WorkAreaPreview &preview = m_opInfoDlg->Preview();
    SetProgramPreviewHooks(preview, m_services.inputs(), [this] {
        m_progressDlg->SetText(QString());
        RequestBusy(0);
    });
    connect(this, &COrrin_SlateDlg::boardPreviewToggled, &preview, &WorkAreaPreview::SetPreviewEnabled);
    connect(&preview, &WorkAreaPreview::previewSwitchCleared, this, [this] {
        m_menu->SetBoardPreview(false);
        m_menu->UpdateItemStates();
    });
    if (!m_sync)
        return;
    PreviewAddressSources sources;
    sources.processorIp = [&link = m_services.link()] { return link.PeerIp(); };
    sources.deviceInfo = [this]() -> std::optional<DeviceInfoTable> {
        if (!m_statusHandlers->DeviceInfoReceived())
            return std::nullopt;
        return m_statusHandlers->DeviceInfo();
    };
    ConnectPreviewToModel(m_sync->Model(), preview, std::move(sources));
}

void COrrin_SlateDlg::OnLayerSetting()
{
    m_band->SelectTab(kTabLayer);
    if (m_opInfoDlg)
        m_opInfoDlg->SetViewMode(kViewLayerSetting);
}

void COrrin_SlateDlg::OnOutputSetting()
{
    m_band->SelectTab(kTabOutput);
    if (m_opInfoDlg)
        m_opInfoDlg->SetViewMode(kViewOutputSetting);
}

void COrrin_SlateDlg::OnLockLayers()
{
    if (m_opInfoDlg && m_band)
        m_opInfoDlg->PaintDlg()->SetLayersLocked(m_band->LayersLocked());
}

bool COrrin_SlateDlg::IsPortLayerLimitExceeded(std::uint16_t portId) const
{
    return m_opInfoDlg && slate::IsPortLayerLimitExceeded(m_opInfoDlg->PaintDlg()->canvas().model().items(), portId);
}

void COrrin_SlateDlg::CreateConnectionWindows()
{
    m_networkDlg = new CNetWorkDlg(
        {[this](bool show, const QString *text) { m_busy->ShowBusy(show, text); }, [this] { return EnsureLogin(); }},
        this, NetworkLinkOps::Default(m_services.link()));
    m_networkDlg->hide();
    connect(this, &COrrin_SlateDlg::deviceFound, m_networkDlg, &CNetWorkDlg::OnSearchResult);
    connect(this, &COrrin_SlateDlg::networkConfigReceived, m_networkDlg, &CNetWorkDlg::ShowDeviceReply);

    // Over the work area, centred, while no processor is connected.
    m_connectionDlg = new CConnectionDlg(this);
    m_connectionDlg->PlaceOver(m_rcWorkArea, IsConnected());
    connect(this, &COrrin_SlateDlg::linkIndicatorChanged, m_connectionDlg, &CConnectionDlg::OnLinkChanged);
    connect(m_connectionDlg, &CConnectionDlg::networkConnectionRequested, this,
            &COrrin_SlateDlg::OnNetworkConnection);
    connect(m_connectionDlg, &CConnectionDlg::comConnectionRequested, this, &COrrin_SlateDlg::OnComConnect);
}

void COrrin_SlateDlg::OnNetworkConnection()
{
    if (!m_networkDlg || !EnsureLogin())
        return;
    m_networkDlg->show();
    m_networkDlg->raise();
    m_networkDlg->activateWindow();
}

void COrrin_SlateDlg::CreateStatusPanel()
{
    m_band = new MainWindowBand(this, *this);
    connect(m_band, &MainWindowBand::outputTabClicked, this, &COrrin_SlateDlg::OnOutputSetting);
    connect(m_band, &MainWindowBand::layerTabClicked, this, &COrrin_SlateDlg::OnLayerSetting);
    connect(m_band, &MainWindowBand::lockClicked, this, &COrrin_SlateDlg::OnLockLayers);

    m_status = new StatusArea(this);
    m_status->SetBackdrop([this](QPainter &p) { PaintMainWindowBackground(p, rect(), m_background, m_rcWorkArea); });
    bindControl(kLabelStatus, m_status->StatusLabel());
    bindControl(kLabelConnection, m_status->ConnectionLabel());
    connect(m_status, &StatusArea::linkClicked, this, &COrrin_SlateDlg::OnLinkClicked);
    connect(m_status, &StatusArea::statusClicked, this, &COrrin_SlateDlg::ShowSystemInfo);
    connect(m_status, &StatusArea::electricalQuiet, this, [this] {
        if (m_pSystemInfoDlg)
            m_pSystemInfoDlg->ClearFaults();
    });
    LayoutControls(false);
}

void COrrin_SlateDlg::ReadNetworkIp()
{
    const QString ip = Settings().NetworkIp();
    if (IsValidIPText(ip))
        m_services.link().SetPeerIp(ip);
}

void COrrin_SlateDlg::LoadStartupProject()
{
    const StartupProject project =
        ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), QDate::currentDate());
    SetCurrentProjectFile(project.path);
    m_strJobPath = project.path;
    // Saves cut off by a crash leave "name.pro.XXXXXX" beside the project.
    const QFileInfo file(project.path);
    if (!project.path.isEmpty())
        TextFile::RemoveStaleSaves(file.absolutePath(), {file.fileName()});
    if (project.createFailed) // nothing to load; the first save tries again
        QTimer::singleShot(0, this, [this, path = project.path] {
            ShowMessage(this, MainWindowTexts::ProjectNotMade(path), MainWindowTexts::Tips());
        });
    else if (project.load)
        emit loadProjectRequested(project.path);
}

// ---------------------------------------------------------------- language

void COrrin_SlateDlg::ApplyLanguageTexts()
{
    ApplyLangToDialog(this, *this, kDialogId);
    if (m_connectionDlg) {
        ApplyLangToDialog(m_connectionDlg, *m_connectionDlg, CConnectionDlg::kDialogId);
        m_connectionDlg->FitButtonsToTexts();
    }
    if (m_networkDlg)
        m_networkDlg->ApplyLanguage();
    if (m_band)
        m_band->SetLockToolTip(LoadLangString(u"IDS_LOCK_LAYERS"));
    if (m_pSystemInfoDlg)
        m_pSystemInfoDlg->ApplyLanguage();
    if (m_updateDlg)
        m_updateDlg->ApplyLanguage();
    if (m_opInfoDlg)
        m_opInfoDlg->ApplyLanguage();
    if (m_navigationDlg)
        m_navigationDlg->ApplyLanguage();
    LoadScheduleTexts();
    const bool english = GetCurLanguage() == QLatin1String("English");
    for (const auto &relabel : m_languageRelabels)
        relabel(english);
    LayoutControls(isMaximized());
}

void COrrin_SlateDlg::ApplyLanguageFonts(bool english)
{
    if (m_band)
        m_band->ApplyFonts(english);
}

// ---------------------------------------------------------------- layout and painting

void COrrin_SlateDlg::LayoutControls(bool maximised)
{
    if (!m_status)
        return;
    m_rcWorkArea = m_band->Layout(ClientRect(), maximised, *m_status);
    if (m_opInfoDlg) {
        m_opInfoDlg->ButtonStrip()->move(kWorkAreaButtonsLeft, m_rcWorkArea.bottom() + 4);
        m_opInfoDlg->setGeometry(m_rcWorkArea);
        m_opInfoDlg->SetCanvasRect(QRect(QPoint(0, 0), m_rcWorkArea.size()));
    }
    update();
}

void COrrin_SlateDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutBelowMenuBar();
}

// The bar as tall as its titles need (Chinese titles are taller), the rest below it.
void COrrin_SlateDlg::LayoutBelowMenuBar()
{
    if (m_menu)
        m_menu->Bar()->setGeometry(0, 0, width(), MenuBarHeight());
    LayoutControls(isMaximized());
}

QRect COrrin_SlateDlg::ClientRect() const
{
    return rect().adjusted(0, MenuBarHeight(), 0, 0);
}

int COrrin_SlateDlg::MenuBarHeight() const
{
    return m_menu ? m_menu->Bar()->sizeHint().height() : 0;
}

void COrrin_SlateDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (isMaximized())
            m_rcClient = rect();
        LayoutControls(isMaximized());
    }
}

void COrrin_SlateDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintMainWindowBackground(painter, rect(), m_background, m_rcWorkArea);
}

void COrrin_SlateDlg::OnLinkClicked()
{
    // The link lamp and its label open the connection dialog of the link in use.
    if (IsSerialLink())
        OnComConnect();
    else
        OnNetworkConnection();
}

void COrrin_SlateDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_B:
    case Qt::Key_F5:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void COrrin_SlateDlg::reject()
{
    // Escape never closes the main window; closing goes through OnClose.
}

// ---------------------------------------------------------------- timers

void COrrin_SlateDlg::OnTimer(int timerId)
{
    switch (timerId) {
    case kTimerBackgroundLoad:
        m_progressDlg->hide();
        emit backgroundLoadEnded();
        ShowMessage(this, MainWindowTexts::BackgroundTimeout(), MainWindowTexts::Tips());
        break;
    case kTimerWatchdog:
        if (!IsSerialLink())
            UpdateLinkIndicator(0);
        break;
    case kTimerTitle:
        OnTitleTick();
        break;
    case kTimerListenerRestart:
        if (m_networkDlg)
            m_networkDlg->RestartListener();
        break;
    case kTimerIdleLogout:
        m_login->OnIdleTick();
        break;
    case kTimerBusyEnd:
        m_progressDlg->SetText(QString());
        RequestBusy(0);
        break;
    case kTimerDevicePoll:
        SendCommand(CMD_GET_DEVICE_STATE, {});
        break;
    case kTimerBusyGuard:
        // A read-back has its own time-out and message; one box is enough.
        if (m_sync->ReadBack().Reading())
            break;
        m_busy->SetBusyState(0);
        ShowMessage(this, MainWindowTexts::NoAnswer(), MainWindowTexts::Tips());
        break;
    default:
        break;
    }
}

void COrrin_SlateDlg::OfferReadBackAfterLostSends()
{
    // Asked after the reply handler has returned: the box's loop never runs inside it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (ShowMessage(this, MainWindowTexts::SendsNotConfirmed(), MainWindowTexts::Tips(),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                m_sync->ReadBack().RestAllAndGetData();
        },
        Qt::QueuedConnection);
}

void COrrin_SlateDlg::OnTitleTick()
{
    const QString title = m_nTitlePhase == 0 ? kBanner : CurrentProjectFile();
    setWindowTitle(title);
    m_nTitlePhase = m_nTitlePhase == 0 ? 1 : 0;
    emit titleChanged(title);
}

// ---------------------------------------------------------------- link indicator

void COrrin_SlateDlg::UpdateLinkIndicator(int connected)
{
    connected = connected ? 1 : 0;
    if ((connected != 0) == m_status->IsLinkUp())
        return;
    m_status->SetLinkUp(connected != 0);
    emit linkIndicatorChanged(connected != 0);
    if (connected) {
        m_services.link().SetConnected(true);
    } else {
        KillTimer(kTimerDevicePoll);
    }
}

void COrrin_SlateDlg::ReArmWatchdog()
{
    KillTimer(kTimerWatchdog);
    UpdateLinkIndicator(1);
    SetTimer(kTimerWatchdog);
}

// ---------------------------------------------------------------- busy display

void COrrin_SlateDlg::ReenableInterface()
{
    m_busy->SetBusyState(0);
}

void COrrin_SlateDlg::RequestBusy(int busy)
{
    m_busy->SetBusyState(busy);
}

// ---------------------------------------------------------------- login

void COrrin_SlateDlg::CreateLogin()
{
    LoginSession::Hooks hooks;
    hooks.prompt = [this] {
        CUserLoginDlg dialog(&m_services.users(), this);
        return dialog.exec() == QDialog::Accepted && IsPasswordPromptOff(&m_services.users());
    };
    // The navigation bar stays usable: its buttons ask for the login.
    hooks.enableWindows = [this](bool enabled) { EnableWorkArea(enabled); };
    hooks.closePanels = [this] {
        if (m_navigationDlg)
            m_navigationDlg->OnCloseAll();
    };
    hooks.idleTimer = [this](bool armed) { armed ? SetTimer(kTimerIdleLogout) : KillTimer(kTimerIdleLogout); };
    hooks.cursor = [] { return QCursor::pos(); };
    hooks.loggedOut = [this] { emit loggedOut(); };
    m_login = std::make_unique<LoginSession>(m_services.users(), std::move(hooks));
}

void COrrin_SlateDlg::OnLogin()
{
    EnsureLogin();
}

void COrrin_SlateDlg::OnChangePassword()
{
    CChangePasswordDlg dialog(&m_services.users(), this);
    dialog.exec();
}

// ---------------------------------------------------------------- COM connection

void COrrin_SlateDlg::OnComConnect()
{
    if (!EnsureLogin())
        return;
    ComConnection connection(m_comLink, m_comPorts);
    CComDlg dialog(connection,
                   {[this](bool opened) { OnComLinkOpened(opened); }, [this] { UpdateLinkIndicator(0); }}, this);
    dialog.exec();
}

void COrrin_SlateDlg::OnComLinkOpened(bool opened)
{
    if (!opened) {
        UpdateLinkIndicator(0);
        return;
    }
    // A serial link shows itself up at once and reads the processor back.
    UpdateLinkIndicator(1);
    emit readBackRequested();
}

// ---------------------------------------------------------------- what the handler groups ask of the window

bool COrrin_SlateDlg::IsConnected() const
{
    return m_status && m_status->IsLinkUp();
}

bool COrrin_SlateDlg::IsWorkerRunning() const
{
    return m_bInitialised && !m_bShutDown;
}

bool COrrin_SlateDlg::IsSerialLink() const
{
    return m_services.link().GetLinkType() == CFXSocket::Serial;
}

void COrrin_SlateDlg::SendCommand(std::uint16_t id, std::initializer_list<std::uint8_t> first)
{
    auto params = CommandFrame::blankParams();
    std::copy(first.begin(), first.end(), params.begin());
    m_services.link().SendCommand(id, params);
}

// ---------------------------------------------------------------- shutdown

void COrrin_SlateDlg::closeEvent(QCloseEvent *event)
{
    if (m_bShutDown || OnClose())
        event->accept();
    else
        event->ignore();
}

bool COrrin_SlateDlg::OnClose()
{
    if (m_bShutDown)
        return true;
    // A store that no password can open must not keep the program from ending.
    const bool loginPossible = m_services.users().HasPassword();
    if (loginPossible && !IsPasswordPromptOff(&m_services.users()) && !EnsureLogin())
        return false;
    if (ShowMessage(this, MainWindowTexts::Exit(), MainWindowTexts::ExitCaption(),
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;

    m_bShutDown = true;
    if (m_updateDlg)
        m_updateDlg->Shutdown(); // joins the firmware threads
    if (m_opInfoDlg)
        m_opInfoDlg->Preview().ReleaseBoards(); // joins the preview threads
    m_timers.StopForClose();
    m_status->Stop();
    // Nothing new comes in while the project is saved; the services close the
    // rest of the link when the application ends them.
    m_services.link().CloseUdp();
    if (m_networkDlg)
        m_networkDlg->StopListener();

    const QString project = CurrentProjectFile();
    if (!Settings().WriteProjectFilePath(project))
        ShowMessage(this, SettingsNotSavedText(), MainWindowTexts::Tips());
    emit saveProjectRequested(project);

    m_timers.StopAll();
    return true;
}

// ---------------------------------------------------------------- menu

void COrrin_SlateDlg::CreateMenu()
{
    m_menu = new MainMenu(this, [this] { return EnsureLogin(); },
                          [&users = m_services.users()] { return IsPasswordPromptOff(&users); });
    m_menuHandlers = std::make_unique<MenuHandlers>(
        *this, *m_menu, this,
        MenuHandlers::Hooks{[this] { emit matrixPresent(); }, [this] { emit backgroundLoadEnded(); },
                            [this](const QString &text) { emit matrixTextReceived(text); }});
    ConnectMenuCommands();
    m_menu->Bar()->setGeometry(0, 0, width(), MenuBarHeight());
}

void COrrin_SlateDlg::ConnectMenuCommands()
{
    MainMenu &menu = *m_menu;
    menu.Connect(MainMenu::kLogin, [this] { OnLogin(); });
    menu.Connect(MainMenu::kChangePassword, [this] { OnChangePassword(); });
    menu.Connect(MainMenu::kLogout, [this] { Logout(); });
    // The close handler asks for the login and the confirmation.
    menu.Connect(MainMenu::kExit, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    menu.Connect(MainMenu::kResetToDefault, [this] { OnResetToDefault(); });
    menu.Connect(MainMenu::kNetworkDisplayBoard, [this] { OnNetworkDisplayBoard(); });
    menu.Connect(MainMenu::kFirmwareUpdate, [this] { OnFirmwareUpdate(); });
    menu.Connect(MainMenu::kNetwork, [this] { OnNetworkConnection(); });
    menu.Connect(MainMenu::kComConnection, [this] { OnComConnect(); });
    menu.Connect(MainMenu::kLanguageChinese, [this] { OnLanguage(QStringLiteral("Chinese")); });
    menu.Connect(MainMenu::kLanguageEnglish, [this] { OnLanguage(QStringLiteral("English")); });
    menu.Connect(MainMenu::kLanguageRussian, [this] { OnLanguage(QStringLiteral("Russian")); });
    menu.Connect(MainMenu::kAbout, [this] { ShowAboutBox(); });
    menu.Connect(MainMenu::kUploadData, [this] { OnUploadData(); });
    menu.Connect(MainMenu::kDownloadData, [this] { OnDownloadData(); });
    connect(this, &COrrin_SlateDlg::resetAllRequested, this,
            [this](bool releaseBoards) { m_sync->Model().ResetAll(releaseBoards); });
}

void COrrin_SlateDlg::ApplyMenuLanguage()
{
    m_menu->ApplyMenuLanguage([](int index) { return Settings().PresetName(index); });
}

void COrrin_SlateDlg::RegisterLanguageRelabel(std::function<void(bool english)> relabel)
{
    m_languageRelabels.push_back(std::move(relabel));
}

void COrrin_SlateDlg::OnLanguage(const QString &language)
{
    // Choosing the language in use does nothing, not even a relabelling.
    if (GetCurLanguage() == language)
        return;
    InitLanguage(language);
    ApplyMenuLanguage();
    ApplyLanguageTexts();
    const bool english = language == QLatin1String("English");
    ApplyLanguageFonts(english);
    LayoutBelowMenuBar();
    emit languageChanged(english);
    update();
}

void COrrin_SlateDlg::OnResetToDefault()
{
    if (!IsConnected()) {
        ShowMessage(this, MainWindowTexts::NotConnected(), MainWindowTexts::Tips());
        return;
    }
    if (ShowMessage(this, MainWindowTexts::ResetToDefault(), MainWindowTexts::ResetToDefaultCaption(),
                    QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    SendCommand(CMD_RESET_TO_DEFAULT, {});
    m_services.link().CloseTcp();
    emit resetAllRequested(true);
}

void COrrin_SlateDlg::OnFirmwareUpdate()
{
    m_updateDlg->show();
    m_updateDlg->raise();
    m_updateDlg->activateWindow();
}

void COrrin_SlateDlg::OnNetworkDisplayBoard()
{
    m_menu->SetBoardPreview(!m_menu->BoardPreview());
    m_menu->UpdateItemStates();
    emit boardPreviewToggled(m_menu->BoardPreview());
}

void COrrin_SlateDlg::ShowAboutBox()
{
    CAboutDlg about(this);
    about.exec();
}

void COrrin_SlateDlg::LoadBackground()
{
    if (!m_menuHandlers->LoadBackground(IsConnected()))
        ShowMessage(this, MainWindowTexts::NotConnected(), MainWindowTexts::Tips());
}

void COrrin_SlateDlg::ShowSystemInfo()
{
    m_pSystemInfoDlg->show();
    m_pSystemInfoDlg->raise();
}

} // namespace slate
