#include "shell/COrrin_SlateDlg.h"

#include "controls/CGdipButton.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/TextTables.h"
#include "device/files/PathText.h"
#include "device/protocol/CommandIds.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "shell/BusyDisplay.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/LinkHandlers.h"
#include "shell/status/SystemStatus.h"
#include "shell/MainWindowTimers.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/ProjectFile.h"
#include "shell/ReplyRoutes.h"
#include "shell/StartupProject.h"
#include "shell/StatusArea.h"
#include "shell/StatusHandlers.h"
#include "shell/UploadHandlers.h"
#include "device/link/BitmapUploadChannel.h"
#include "shell/CAboutDlg.h"
#include "shell/CMessageBox.h"
#include "shell/PreviewModelLinks.h"
#include "shell/firmware/CUpdateDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/status/CSystemInfoDlg.h"
#include "device/tables/OutputTable.h"

#include <QMenuBar>
#include <QResizeEvent>
#include "shell/WorkAreaModelLinks.h"
#include "shell/sync/StateSync.h"
#include "platform/ProgramFolder.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/CBOXDialog.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "workarea/preview/WorkAreaPreview.h"
#include "workarea/CPaintDlg.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/OverlapLimits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace slate {

std::atomic<int> COrrin_SlateDlg::s_handlersOffWindowThread{0};

const QString COrrin_SlateDlg::kBanner =
    QStringLiteral(" KESTRALON-VANTREL MULTI-DISPLAY SYSTEM         ORX-5210  Version: V1.013X");

namespace {

QColor Ref(COLORREF ref) { return ColorFromRef(ref); }

constexpr int kTabWidth = 189;
constexpr int kTabHeight = 30;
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
    };
    m_sync = std::make_unique<StateSync>(this, std::move(ui), SyncLink::ForSocket(m_services.link()),
                                         m_services.inputs(), m_services.outputs(), m_services.layers());
    m_sync->Model().projectFile = [] { return CurrentProjectFile(); };
    connect(this, &COrrin_SlateDlg::readBackRequested, this, [this] { m_sync->ReadBack().RestAllAndGetData(); });
    connect(&m_sync->Replies(), &PortScreenLayerReplies::layerErrorReported, this,
            [this](int index) { ShowLayerError(index); });
}

void COrrin_SlateDlg::ShowLayerError(int index)
{
    const QString tips = ByLanguage("Tips", "系统提示", "Подсказка");
    QString text;
    if (index == 255) {
        text = ByLanguage("Layer Error!", "图层错误！", "Ошибка слоя!");
    } else {
        text = ByLanguage("The Number Of Layers Exceeded The Limit Of Screen,\t\t\t\t\t\t  \r\nThe Layer Index Is:%1.Please "
                          "Removed A Layer",
                          "图层数量超过屏幕所容纳的最大数量,\t\t\t\t\t\t  \r\n此图层为:%1,请移除一个图层",
                          "Число слоёв превышает предел экрана,\r\nномер слоя: %1. Удалите один слой")
                   .arg(index + 1);
    }
    // Shown once the handler has returned: the replies behind it go on.
    QTimer::singleShot(0, this, [this, text, tips] { ShowMessage(this, text, tips); });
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

COrrin_SlateDlg::~COrrin_SlateDlg()
{
    // No reply reaches this window any more, closed or not.
    for (std::int16_t key : m_callbackKeys)
        m_services.link().UnregisterCallback(key);
}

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
    SetTimer(kTimerWatchdog);
    SetTimer(kTimerListenerRestart);
}

void COrrin_SlateDlg::RegisterDeviceCallbacks()
{
    // Each handler receives its record on the window thread, in arrival
    // order; a hold of the queue (after the output report) delays them all.
    std::vector<ReplyRoute> routes = MainWindowReplyRoutes({*m_linkHandlers, *m_statusHandlers, m_menuHandlers.get(), m_uploadHandlers.get()});
    for (ReplyRoute &route : m_sync->Routes())
        routes.push_back(std::move(route));
    for (ReplyRoute &route : m_attachedRoutes)
        routes.push_back(std::move(route));
    m_attachedRoutes.clear();
    m_windowRoutesRegistered = true;
    RegisterRoutes(std::move(routes));
}

void COrrin_SlateDlg::RegisterRoutes(std::vector<ReplyRoute> routes)
{
    CFXSocket &link = m_services.link();
    for (ReplyRoute &route : routes) {
        const std::int16_t key = route.key;
        if (link.RegisterCallback(MakeQueuedCallback(this, [this, handler = std::move(route.handler)](
                                                            const ReplyRecord &record) {
                                   if (QThread::currentThread() != thread())
                                       ++s_handlersOffWindowThread;
                                   m_sync->Queue().Run([this, handler, record] {
                                       if (!m_bShutDown)
                                           handler(record);
                                   });
                               }),
                               key))
            m_callbackKeys.push_back(key);
    }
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
    hooks.bitmapUploads = m_bitmapUploads.get();
    hooks.groupMasks = &m_sync->Model().groupMasks;
    m_opInfoDlg->SetHooks(std::move(hooks));
    CPaintDlg *paint = m_opInfoDlg->PaintDlg();
    CFXSocket &link = m_services.link();
    const auto sendCommand = [&link](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    paint->SetCommandSender(sendCommand);
    paint->SetManyOutputsSource([] { return ManyOutputs(); });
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
    CreateWorkAreaPanels(*m_opInfoDlg, m_services);

    // The read-back's reports reach the canvas, and the tabs follow them.
    ConnectWorkAreaToModel(m_sync->Model(), *m_opInfoDlg);
    connect(&m_sync->Model(), &DeviceModel::outputViewRequested, this, &COrrin_SlateDlg::OnOutputSetting);
    connect(&m_sync->Model(), &DeviceModel::layerViewRequested, this, &COrrin_SlateDlg::OnLayerSetting);
    ConnectLivePreview();
}

void COrrin_SlateDlg::ConnectLivePreview()
{
    WorkAreaPreview &preview = m_opInfoDlg->Preview();
    WorkAreaPreviewHooks hooks;
    hooks.log = [](const QString &line) { LogCommandText(line); };
    hooks.ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return ShowMessage(owner, text, caption, buttons);
    };
    hooks.endBusy = [this] {
        m_progressDlg->SetText(QString());
        RequestBusy(0);
    };
    hooks.inputs = [&inputs = m_services.inputs()] {
        std::vector<PortId> ports;
        for (const _INPUT_INFO &input : inputs.entries())
            if (input.port)
                ports.push_back(input.port->id);
        return ports;
    };
    preview.SetHooks(std::move(hooks));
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

void COrrin_SlateDlg::SelectTab(int tabId)
{
    CGdipButton *clicked = controlAs<CGdipButton>(tabId);
    CheckOnlyButton({m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3], m_buttons[4]}, clicked);
    for (CGdipButton *button : m_buttons)
        if (button)
            button->SetCaptionColor(button == clicked ? skin::kAccent : skin::kText);
}

void COrrin_SlateDlg::OnLayerSetting()
{
    SelectTab(kTabLayer);
    if (m_opInfoDlg)
        m_opInfoDlg->SetViewMode(kViewLayerSetting);
}

void COrrin_SlateDlg::OnOutputSetting()
{
    SelectTab(kTabOutput);
    if (m_opInfoDlg)
        m_opInfoDlg->SetViewMode(kViewOutputSetting);
}

void COrrin_SlateDlg::OnLockLayers()
{
    const auto *lock = controlAs<CGdipButton>(kLockButton);
    if (m_opInfoDlg && lock)
        m_opInfoDlg->PaintDlg()->SetLayersLocked(!lock->GetChecked());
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
    QRect panel(QPoint(0, 0), m_connectionDlg->size());
    panel.moveCenter(m_rcWorkArea.center());
    m_connectionDlg->setGeometry(panel);
    m_connectionDlg->setVisible(!IsConnected());
    m_rcConnectionPanel = m_connectionDlg->geometry();
    connect(this, &COrrin_SlateDlg::linkIndicatorChanged, m_connectionDlg, [this](bool connected) {
        m_connectionDlg->raise();
        m_connectionDlg->setGeometry(m_rcConnectionPanel);
        m_connectionDlg->setVisible(!connected);
    });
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
    struct Tab {
        int id;
        const char *caption;
        int left;
    };
    // Side by side at their full 189-pixel width; the input tab shares the
    // layer tab's place and stays hidden, like the two scene tabs.
    const Tab tabs[] = {{kTabOutput, "OUTPUT SETTING", 0},
                        {kTabLayer, "LAYER SETTING", 190},
                        {kTabInput, "INPUT SETTING", 190},
                        {kTabScenes, "SCENES SETTING", 380},
                        {kTabSwitch, "SCENES SWITCH", 570}};
    std::size_t slot = 0;
    for (const Tab &tab : tabs) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromLatin1(tab.caption), QRect(tab.left, 564, kTabWidth, kTabHeight), this, tab.id);
        button->LoadStdImage(109);
        button->LoadAltImage(108);
        button->EnableRadio(true);
        button->SetCaptionColor(skin::kText);
        bindControl(tab.id, button);
        m_buttons[slot++] = button;
        connect(button, &QAbstractButton::clicked, this, [this, id = tab.id] {
            if (id == kTabOutput)
                OnOutputSetting();
            else if (id == kTabLayer)
                OnLayerSetting();
            else
                SelectTab(id);
        });
    }
    m_buttons[0]->SetChecked(true);
    m_buttons[0]->SetCaptionColor(skin::kAccent);
    for (int id : {kTabInput, kTabScenes, kTabSwitch})
        control(id)->hide();

    auto *lock = new CGdipButton(this);
    lock->Create(QString(), QRect(970, 564, 36, 36), this, kLockButton);
    lock->LoadStdImage(32879);
    lock->LoadAltImage(32880);
    lock->EnableToggle(true);
    lock->SetChecked(true);
    lock->SetCaptionColor(skin::kText);
    lock->SetToolTipText(QStringLiteral("Lock Layers"));
    bindControl(kLockButton, lock);
    m_buttons[5] = lock;
    connect(lock, &QAbstractButton::clicked, this, &COrrin_SlateDlg::OnLockLayers);

    m_status = new StatusArea(this);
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
    if (project.load)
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
    if (auto *lock = controlAs<CGdipButton>(kLockButton))
        lock->SetToolTipText(LoadLangString(u"IDS_LOCK_LAYERS"));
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
    m_fontTabs = english ? SkinFont(18, QFont::Bold, kArialFamily)
                         : SkinFont(22, QFont::Bold, QStringLiteral("微软雅黑"));
    for (CGdipButton *button : m_buttons)
        if (button)
            button->SetCaptionFont(m_fontTabs);
}

// ---------------------------------------------------------------- layout and painting

void COrrin_SlateDlg::LayoutControls(bool maximised)
{
    if (!m_status)
        return;
    // The restored layout holds at any size, not only the start-up size.
    const QRect client = ClientRect();
    const int band = maximised ? 30 : 50;
    const int top = client.bottom() + 1 - band;
    for (int id : {kTabLayer, kTabInput, kTabOutput, kTabScenes, kTabSwitch}) {
        QWidget *tab = control(id);
        tab->setGeometry(tab->x(), top, tab->width(), kTabHeight);
    }
    QWidget *lock = control(kLockButton);
    lock->setGeometry(client.right() + 1 - 206, top, 36, 30);
    m_rcWorkArea = client.adjusted(0, 0, 0, -(band + 3));
    if (m_opInfoDlg) {
        m_opInfoDlg->setGeometry(m_rcWorkArea);
        m_opInfoDlg->SetCanvasRect(QRect(QPoint(0, 0), m_rcWorkArea.size()));
    }

    int left = client.right() + 1 - 30 - m_status->LabelWidth();
    if (!maximised)
        left = std::max(left, lock->geometry().right() + 1 + 30);
    // Long label texts (Russian) keep the lamps inside the window; the lock
    // button moves left with them.
    constexpr int kRightMargin = 4;
    const int lampsFit = client.right() + 1 - kRightMargin - m_status->WidthFromLabels();
    if (left > lampsFit) {
        left = lampsFit;
        const int lockRight = std::min(lock->geometry().right(), left - 30 - 1);
        lock->move(lockRight + 1 - lock->width(), top);
    }
    m_status->Place(left, top);
    update();
}

void COrrin_SlateDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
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
    PaintStretchedBackground(painter, rect(), m_background);
    const QColor separator = Ref(0x141414);
    painter.setPen(QPen(separator, 2));
    painter.drawLine(0, m_rcWorkArea.top() - 2, width(), m_rcWorkArea.top() - 2);
    painter.drawLine(0, m_rcWorkArea.bottom() + 3, width(), m_rcWorkArea.bottom() + 3);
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
        ShowMessage(this, ByLanguage("Load Background Timeout", "加载背景超时", "Время загрузки фона истекло"),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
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
        OnIdleTick();
        break;
    case kTimerBusyEnd:
        m_progressDlg->SetText(QString());
        RequestBusy(0);
        break;
    case kTimerDevicePoll:
        SendCommand(CMD_GET_DEVICE_STATE, {});
        break;
    case kTimerBusyGuard:
        m_busy->SetBusyState(0);
        ShowMessage(this,
                    ByLanguage("The processor did not answer.", "机器没有应答。", "Устройство не отвечает."),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
        break;
    default:
        break;
    }
}

void COrrin_SlateDlg::OnTitleTick()
{
    const QString title = m_nTitlePhase == 0 ? kBanner : CurrentProjectFile();
    setWindowTitle(title);
    m_nTitlePhase = m_nTitlePhase == 0 ? 1 : 0;
    emit titleChanged(title);
}

void COrrin_SlateDlg::OnIdleTick()
{
    const QPoint cursor = QCursor::pos();
    if (cursor == m_ptIdleCursor) {
        Logout();
        EnsureLogin();
    } else {
        m_ptIdleCursor = cursor;
    }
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

bool COrrin_SlateDlg::EnsureLogin()
{
    IUser_UseIniFile &users = m_services.users();
    if (IsPasswordPromptOff(&users))
        return true;
    bool ok = false;
    if (m_loginPrompt) {
        ok = m_loginPrompt();
    } else {
        CUserLoginDlg dialog(&users, this);
        ok = dialog.exec() == QDialog::Accepted && IsPasswordPromptOff(&users);
    }
    if (ok) {
        if (m_opInfoDlg)
            m_opInfoDlg->setEnabled(true);
        if (m_navigationDlg)
            m_navigationDlg->setEnabled(true);
        m_ptIdleCursor = QCursor::pos();
        // No idle logout when the operator chose to type no password.
        if (users.promptOff)
            KillTimer(kTimerIdleLogout);
        else
            SetTimer(kTimerIdleLogout);
    }
    return ok;
}

void COrrin_SlateDlg::Logout()
{
    if (m_navigationDlg) {
        m_navigationDlg->OnCloseAll();
        m_navigationDlg->setEnabled(false);
    }
    if (m_opInfoDlg)
        m_opInfoDlg->setEnabled(false);
    m_services.users().SetNoPasswordPrompt(0);
    m_services.users().loggedIn = false;
    KillTimer(kTimerIdleLogout);
    emit loggedOut();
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
    const QString text = ByLanguage("Exit", "退出", "выход");
    const QString caption = ByLanguage("System", "系统提示", "система");
    // A store that no password can open must not keep the program from ending.
    const bool loginPossible = m_services.users().HasPassword();
    if (loginPossible && !IsPasswordPromptOff(&m_services.users()) && !EnsureLogin())
        return false;
    if (ShowMessage(this, text, caption, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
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
    Settings().WriteProjectFilePath(project);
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
    if (m_sync) {
        connect(this, &COrrin_SlateDlg::resetAllRequested, this,
                [this](bool releaseBoards) { m_sync->Model().ResetAll(releaseBoards); });
        connect(&m_sync->Model(), &DeviceModel::firmwareSlotListsReset, this, [this] {
            if (m_updateDlg)
                m_updateDlg->ResetSlotLists();
        });
        // The port list is reported anew: the firmware dialog lists the outputs
        // again and the status window's version texts start empty.
        connect(&m_sync->Model(), &DeviceModel::deviceDataCleared, this, [this] {
            if (m_updateDlg)
                m_updateDlg->FillOutputSlots();
            if (m_pSystemInfoDlg)
                m_pSystemInfoDlg->ClearVersionTexts();
        });
        connect(&m_sync->Model(), &DeviceModel::inputPortsComplete, this, [this] {
            if (m_updateDlg)
                m_updateDlg->FillInputSlots();
        });
    }
}

void COrrin_SlateDlg::ApplyMenuLanguage()
{
    m_menu->ApplyMenuLanguage([](int index) { return Settings().PresetName(index); });
}

void COrrin_SlateDlg::AddReplyRoutes(std::vector<ReplyRoute> routes)
{
    // Before Init they wait behind the window's own (a key registered twice
    // keeps the first); afterwards they are registered at once.
    if (m_windowRoutesRegistered) {
        RegisterRoutes(std::move(routes));
        return;
    }
    for (ReplyRoute &route : routes)
        m_attachedRoutes.push_back(std::move(route));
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
    emit languageChanged(english);
    update();
}

void COrrin_SlateDlg::OnResetToDefault()
{
    if (!IsConnected()) {
        ShowMessage(this, ByLanguage("System is not Connection", "系统未连接", "Система не подключена"),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
        return;
    }
    const QString text = ByLanguage("Reset To Default!\r\nRestart The Destination After Reset",
                                    "工厂复位\r\n复位后须重启机器",
                                    "Сброс к заводским настройкам!\r\nПосле сброса перезапустите устройство");
    const QString caption = ByLanguage("System Tips", "系统提示", "Системная подсказка");
    if (ShowMessage(this, text, caption, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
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
        ShowMessage(this, ByLanguage("System is not Connection", "系统未连接", "Система не подключена"),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
}

void COrrin_SlateDlg::ShowSystemInfo()
{
    m_pSystemInfoDlg->show();
    m_pSystemInfoDlg->raise();
}

} // namespace slate
