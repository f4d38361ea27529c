/*
 * Main window of the program. The constructor only wires helper objects to the shared services;
 * Init, which returns at once on a second call, builds the menu, child windows and status band,
 * loads the start-up project and arms the timers. Init's order matters: the menu comes first
 * because every size and rectangle starts below its bar, the work area exists before the dialogs
 * that take its preview, and the status panel's first layout places the work area. Replies from
 * the link run through the state sync's queue on the window thread and are dropped once IsShutDown
 * reports true. Timer ids are bound to handlers with m_timers.Handle and armed separately with
 * SetTimer or stopped with KillTimer.
 */
#include "shell/COrrin_SlateDlg.h"

#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/AppServices.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "platform/ProgramFolder.h"
#include "shell/BusyDisplay.h"
#include "shell/CConnectionDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/CutDownloadNote.h"
#include "shell/LinkHandlers.h"
#include "shell/LostChangesBox.h"
#include "shell/MainWindowSyncUi.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/PaintBitmapBackground.h"
#include "shell/ProcessorWaits.h"
#include "shell/ProjectFile.h"
#include "shell/ReplyRoutes.h"
#include "shell/StartupProject.h"
#include "shell/StatusArea.h"
#include "shell/StatusHandlers.h"
#include "shell/UploadHandlers.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/status/CSystemInfoDlg.h"
#include "shell/sync/StateSync.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <utility>

namespace slate {

// Window title on alternate title-timer ticks, the other tick showing the current project file
// (see OnTitleTick); the leading space is part of the text.
const QString COrrin_SlateDlg::kBanner =
    QStringLiteral(" KESTRALON-VANTREL MULTI-DISPLAY SYSTEM         ORX-5210  Version: V1.013X");

namespace {

// The start-up size: 767 x 403 dialog units of the template.
constexpr QSize kInitialClient(1150, 655);
// The bottom band's visible tabs (380 pixels) beside the lock button and the
// status area, and a work area to see.
constexpr QSize kMinimumClient(720, 400);

} // namespace

// Helpers are made in dependency order: the status handlers before the link handlers that take
// them, and the bitmap channel before the upload handlers. The lambdas handed out capture this and
// reach m_sync, m_login or m_statusHandlers only when called, so those members may be made after
// the hooks that use them.
COrrin_SlateDlg::COrrin_SlateDlg(AppServices &services, QWidget *parent)
    : QDialog(parent), m_services(services), m_comLink(ComLinkOps::Default(services.link()))
{
    // Constructs members only: no window content, socket, file or thread yet.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent); // the background picture covers it: no fill first
    // The close logic asks for the login through EnsureLogin, saves through the
    // saveProjectRequested signal, and asks the state sync whether a download was left in part.
    m_close = std::make_unique<MainWindowClose>(
        *this, m_services, m_timers,
        MainWindowClose::Hooks{[this] { return EnsureLogin(); },
                               [this](const QString &path) { emit saveProjectRequested(path); },
                               [this] { return m_sync->DownloadLeftInPart(); }});
    // A language switch reapplies the dialog's texts, then lays out again below the menu bar,
    // whose height follows the titles of the language.
    m_language = std::make_unique<MainWindowLanguage>(
        m_services.jobs(), MainWindowLanguage::Hooks{[this] { ApplyLangToDialog(this, *this, kDialogId); },
                                                     [this] { LayoutBelowMenuBar(); }});
    m_routes = std::make_unique<WindowReplyRoutes>(m_services.link(), *this, [this](std::function<void()> handler) {
        // A hold of the queue (after the output report) delays them all.
        m_sync->Queue().Run([this, handler = std::move(handler)] {
            // A reply queued before the close can run after it; once the window is shut down its
            // handler is skipped.
            if (!IsShutDown())
                handler();
        });
    });
    // m_login exists from here on; IsLoggedIn dereferences it without a check.
    CreateLogin();
    m_statusHandlers = std::make_unique<StatusHandlers>(*this);
    m_linkHandlers = std::make_unique<LinkHandlers>(*this, *m_statusHandlers);
    m_timers.Handle(kTimerWatchdog, [this] { m_linkHandlers->OnWatchdogExpired(); });
    // Device-state poll: SendCommand with no bytes leaves every parameter blank.
    m_timers.Handle(kTimerDevicePoll, [this] { SendCommand(CMD_GET_DEVICE_STATE, {}); });
    m_timers.Handle(kTimerSilentPoll, [this] { m_linkHandlers->OnSilentPollTick(); });
    CreateStateSync();
    m_bitmapUploads = BitmapUploadChannel::OnLink(m_services.link(), this);
    m_uploadHandlers = std::make_unique<UploadHandlers>(*this, *m_bitmapUploads);
}

void COrrin_SlateDlg::CreateStateSync()
{
    // The UI parts are getters rather than pointers because m_busy, the work area and m_menu are
    // made later, in Init; each getter reads the member at call time, so m_busy.get() gives null
    // before CreateChildWindows.
    SyncUiParts ui;
    ui.window = this;
    ui.host = this;
    ui.ensureLogin = [this] { return EnsureLogin(); };
    ui.isLinkUp = [this] { return IsConnected(); };
    ui.isPoweredUp = [this] { return m_statusHandlers->IsPoweredUp(); };
    ui.busy = [this] { return m_busy.get(); };
    ui.workArea = [this] { return WorkArea(); };
    ui.menu = [this] { return m_menu; };
    m_sync = std::make_unique<StateSync>(this, MainWindowSyncUi(std::move(ui)),
                                         SyncLink::ForSocket(m_services.link(), this), m_services.inputs(),
                                         m_services.outputs(), m_services.layers());
    // Looked up on each call, so the name follows project loads.
    m_sync->Model().projectFile = [] { return CurrentProjectFile(); };
    // Shared: each observer lambda below holds its own copy of the pointer, so the keeper lives as
    // long as the link keeps them.
    const std::shared_ptr<AskedQueries> asked = m_sync->Model().askedQueries;
    CFXSocket &link = m_services.link();
    // The timing reads the link's clock and its answer wait; the link is captured by reference.
    asked->SetTiming({[&link] { return link.Now(); }, [&link] { return link.AnswerWaitMs(); }});
    link.SetSettingQueryObserver({[asked](const SettingQuestion &question) { asked->Left(question); },
                                  [asked] { asked->GivenUp(); },
                                  [asked](const SettingChange &change) { asked->Changed(change); }});
    // Read-back is asked for by signal, which the dialogs' readBack hook also emits, so every
    // request takes this one path.
    connect(this, &COrrin_SlateDlg::readBackRequested, this, [this] { m_sync->ReadAfterLinkOpened(); });
    connect(this, &COrrin_SlateDlg::linkIndicatorChanged, this, [this](bool up) {
        // Only the lamp's rise tells the sync that the processor answers; a fall does nothing
        // here.
        if (up)
            m_sync->OnProcessorAnswers();
    });
    // Layer errors found in replies are shown through the dialogs made in CreateChildWindows.
    connect(&m_sync->Replies(), &PortScreenLayerReplies::layerErrorReported, this,
            [this](int index) { m_dialogs->ShowLayerError(index); });
    // Tells how many outputs of those reported were left out, under the tips caption.
    connect(&m_sync->Replies(), &PortScreenLayerReplies::outputsLeftOut, this, [this](int leftOut, int reported) {
        ShowMessageLater(this, MainWindowTexts::OutputsLeftOut(leftOut, reported), MainWindowTexts::Tips());
    });
}

void COrrin_SlateDlg::ReportNetworkConfig(const QByteArray &bytes)
{
    // Passed to the network dialog's model (connected in CreateChildWindows) before the screen
    // counters are cleared.
    emit networkConfigReceived(bytes);
    // The processor's address may have changed: its screens are counted afresh.
    m_sync->Model().newScreens = 0;
    m_sync->Model().screenReports = 0;
}

void COrrin_SlateDlg::OnUploadData()
{
    // Menu command, handed to the state sync's read-back part.
    m_sync->ReadBack().OnUploadData();
}

void COrrin_SlateDlg::OnDownloadData()
{
    // Menu command, handed to the state sync's write-back part.
    m_sync->WriteBack().OnDownloadData();
}

// No reply reaches this window any more, closed or not: m_routes goes first.
COrrin_SlateDlg::~COrrin_SlateDlg() { m_routes.reset(); }

// ---------------------------------------------------------------- start-up

void COrrin_SlateDlg::Init()
{
    // A second call returns here, so nothing is made twice.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    InstallFontSubstitutions();
    // The menu comes first: MenuBarHeight is zero until m_menu exists, and every size below is
    // offset by it.
    CreateMenu();
    // Client area 1150 x 655 plus the bar, e.g. a 24-pixel bar gives a 1150 x 679 window.
    resize(kInitialClient.width(), kInitialClient.height() + MenuBarHeight());
    // Small enough for any screen, large enough that the bottom band's
    // visible controls never overlap or leave the window.
    setMinimumSize(kMinimumClient.width(), kMinimumClient.height() + MenuBarHeight());
    // After the resize, since the vertical centring uses the window's size.
    PlaceOnScreen();
    ApplySkinPalette(this);

    m_sync->Model().ResetLayerSnapshot();

    // Starting the routes needs the menu handlers (CreateMenu) and the upload handlers
    // (constructor); replies may arrive from here on.
    RegisterDeviceCallbacks();
    // The busy display, work area and dialogs come before the status panel, whose first layout
    // places the work area.
    CreateChildWindows();
    CreateStatusPanel();
    // The close and language helpers get their parts only now that all of them exist.
    m_close->Attach(m_dialogs.get(), m_workArea.get(), m_status);
    m_language->Attach(m_menu, m_dialogs.get(), m_band, m_workArea.get());
    // A saved address that is not valid IP text leaves the link's peer as it is.
    ReadNetworkIp();
    LogCommandText(QStringLiteral("Init System ."));

    m_status->LoadPictures(platform::programFile(QStringLiteral("Image/temp_OK.png")),
                           platform::programFile(QStringLiteral("Image/temp_Error.png")));
    m_background = LoadPngResource(106);
    // Stretched to the window's size meanwhile, for its first paint.
    m_stretchedBackground.ScaleAhead(m_background, size(), devicePixelRatioF());

    ApplyLanguageTexts();
    ApplyMenuLanguage();
    // The flag is true only for English; every other language gets the other font set.
    ApplyLanguageFonts(GetCurLanguage() == QLatin1String("English"));
    // The last run ended with the processor holding part of a download.
    if (CutDownloadNoted(Settings()))
        m_sync->Layout().DownloadCut();
    // The path is kept in m_strJobPath before the load is asked for by signal; the clean-up
    // afterwards gets the same path.
    LoadStartupProject();
    // Starts in the output setting view with its tab selected.
    OnOutputSetting();

    // The title timer alternates banner and project file, starting from the banner with phase 0.
    m_timers.Handle(kTimerTitle, [this] { OnTitleTick(); });
    SetTimer(kTimerTitle);
    m_nTitlePhase = 0;
    // The navigation bar opens with the first paint rather than now.
    if (m_workArea)
        m_workArea->OpenNavigationBarWithFirstPaint(this);
    // Armed now: unless ReArmWatchdog restarts it first, its expiry goes to the link handlers'
    // OnWatchdogExpired.
    SetTimer(kTimerWatchdog);
    SetTimer(kTimerListenerRestart);
    // Without a login the work area waits; the bar stays usable, as its
    // buttons ask for the login.
    EnableWorkArea(true);
}

void COrrin_SlateDlg::PlaceOnScreen()
{
    // At the usable area's left edge, centred from top to bottom, with its
    // title bar (a window manager would otherwise put it where the client's
    // top-left corner asks, above it). The navigation bar lies at its left
    // edge: the panels opened beside the bar get the rest of the screen's width.
    const QScreen *where = screen();
    // A window not yet on a screen keeps its position.
    if (!where)
        return;
    const QRect usable = where->availableGeometry();
    constexpr QSize kFrameAllowance(8, 38); // until the window manager tells
    // E.g. usable area 1920 x 1040 at the origin and a 1150 x 679 window: frame 1158 x 717, top =
    // (1040 - 717) / 2 = 161; a frame taller than the area goes to the top, as the max with 0
    // stops a negative offset.
    const QSize frame = size() + kFrameAllowance;
    move(usable.left(), usable.top() + std::max(0, (usable.height() - frame.height()) / 2));
}

bool COrrin_SlateDlg::IsLoggedIn() const
{
    return m_login->LoggedIn();
}

void COrrin_SlateDlg::EnableWorkArea(bool enable)
{
    // Panels are enabled only when asked and logged in; before the work area exists nothing
    // happens.
    if (m_workArea)
        WorkArea()->EnablePanels(enable && IsLoggedIn());
}

void COrrin_SlateDlg::RegisterDeviceCallbacks()
{
    // Each handler receives its record on the window thread, in arrival order.
    std::vector<ReplyRoute> routes = MainWindowReplyRoutes({*m_linkHandlers, *m_statusHandlers, m_menuHandlers.get(),
                                                                       m_uploadHandlers.get()});
    // The sync's own routes follow the window's; each is moved out of the sync's list.
    for (ReplyRoute &route : m_sync->Routes())
        routes.push_back(std::move(route));
    m_routes->Start(std::move(routes));
}

CProgressDlg *COrrin_SlateDlg::ProgressDlg() const
{
    // Needs m_busy, made in CreateChildWindows.
    return m_busy->Progress();
}

void COrrin_SlateDlg::CreateChildWindows()
{
    // The client starts below the menu bar at the initial size; the work area drops a 50-pixel
    // band at the bottom, e.g. 1150 x 655 gives 1150 x 605.
    m_rcClient = QRect(QPoint(0, MenuBarHeight()), kInitialClient);
    m_rcInitialClient = m_rcClient;
    m_rcWorkArea = m_rcClient.adjusted(0, 0, 0, -50);
    // The progress window is made at its first display.
    m_busy = std::make_unique<BusyDisplay>(this, [this](bool busy) {
        // The busy guard runs only while something is shown busy; its expiry goes to
        // ProcessorWaits.
        if (busy)
            SetTimer(kTimerBusyGuard);
        else
            KillTimer(kTimerBusyGuard);
    });
    // m_menuHandlers already exists, as CreateMenu ran first in Init; m_bitmapUploads comes from
    // the constructor.
    m_waits = std::make_unique<ProcessorWaits>(
        ProcessorWaits::Parts{this, m_close.get(), &m_services.link(), m_busy.get(), m_sync.get(),
                              m_menuHandlers.get(), m_bitmapUploads.get()},
        ProcessorWaits::Hooks{[this] { emit backgroundLoadEnded(); }, [this] { emit linkLost(); }});
    m_timers.Handle(kTimerBusyGuard, [this] { m_waits->OnBusyGuardExpired(); });
    CreateWorkArea();
    MainWindowDialogs::Hooks hooks;
    hooks.showBusy = [this](bool show, const QString *text) {
        // A null text pointer shows the search wait with empty text.
        if (show)
            m_busy->Show(BusyWait::Search, text ? *text : QString());
        else
            m_busy->End(BusyWait::Search);
    };
    hooks.ensureLogin = [this] { return EnsureLogin(); };
    hooks.networkConnection = [this] { OnNetworkConnection(); };
    hooks.comConnection = [this] { OnComConnect(); };
    hooks.linkDown = [this] { UpdateLinkIndicator(0); };
    hooks.readBack = [this] { emit readBackRequested(); };
    // Takes the work area's preview and the link state at this moment, so the work area must
    // already exist.
    m_dialogs = std::make_unique<MainWindowDialogs>(this, m_services, m_sync->Model(), WorkArea()->Preview(),
                                                    m_rcWorkArea, IsConnected(), std::move(hooks));
    NetworkDialogModel *network = &m_dialogs->NetworkModel();
    // The listener-restart timer calls the network model directly; search results and
    // configuration replies reach it by signal.
    m_timers.Handle(kTimerListenerRestart, [network] { network->RestartListener(); });
    connect(this, &COrrin_SlateDlg::deviceFound, network, &NetworkDialogModel::OnSearchResult);
    connect(this, &COrrin_SlateDlg::networkConfigReceived, network, &NetworkDialogModel::OnDeviceReply);
    connect(this, &COrrin_SlateDlg::linkIndicatorChanged, &m_dialogs->Connection(), &CConnectionDlg::OnLinkChanged);
    // The paint view gets the connection dialog as its cover.
    WorkArea()->PaintDlg()->SetCover(&m_dialogs->Connection());
}

void COrrin_SlateDlg::CreateWorkArea()
{
    MainWindowWorkArea::Hooks hooks;
    hooks.ensureLogin = [this] { return EnsureLogin(); };
    hooks.postBusy = [this](BusyWait wait, bool busy, const QString &text) {
        if (busy)
            m_busy->Show(wait, text);
        else
            m_busy->End(wait);
    };
    hooks.previewStarted = [this] { m_sync->ReadBack().OnPreviewStarted(); };
    hooks.saveProject = [this](const QString &path) { emit saveProjectRequested(path); };
    hooks.reloadProject = [this](const QString &path) { emit reloadProjectRequested(path); };
    hooks.deviceInfo = [this]() -> std::optional<DeviceInfoTable> {
        // No device information yet gives nullopt rather than an empty table.
        if (!m_statusHandlers->DeviceInfoReceived())
            return std::nullopt;
        return m_statusHandlers->DeviceInfo();
    };
    hooks.outputView = [this] { OnOutputSetting(); };
    hooks.layerView = [this] { OnLayerSetting(); };
    hooks.bitmapUploads = m_bitmapUploads.get();
    // m_menu is made in CreateMenu, before Init reaches here; without it the work area gets no
    // bar.
    hooks.menuBar = m_menu ? m_menu->Bar() : nullptr;
    m_workArea = std::make_unique<MainWindowWorkArea>(this, m_rcWorkArea, m_services, *m_sync, std::move(hooks));
    COPInfoDlg *host = WorkArea();
    // The screen panel is relabelled on each language change, whatever the language.
    RegisterLanguageRelabel([host](bool) { host->RelabelScreenPanel(); });
    connect(this, &COrrin_SlateDlg::matrixPresent, host, [host] { emit host->matrixInputAvailable(true); });
    WorkAreaPreview &preview = host->Preview();
    connect(this, &COrrin_SlateDlg::boardPreviewToggled, &preview, &WorkAreaPreview::SetPreviewEnabled);
    // The menu pointer is captured by value at connect time.
    connect(&preview, &WorkAreaPreview::previewSwitchCleared, this, [menu = m_menu] { menu->SetBoardPreview(false); });
}

void COrrin_SlateDlg::OnLayerSetting()
{
    // Expects m_band, made in CreateStatusPanel; the tab is selected before the view changes.
    m_band->SelectTab(kTabLayer);
    if (m_workArea)
        WorkArea()->SetViewMode(kViewLayerSetting);
}

void COrrin_SlateDlg::OnOutputSetting()
{
    // Expects m_band as well; Init calls this only after CreateStatusPanel.
    m_band->SelectTab(kTabOutput);
    if (m_workArea)
        WorkArea()->SetViewMode(kViewOutputSetting);
}

void COrrin_SlateDlg::OnLockLayers()
{
    // Passes the band's lock state to the paint view; with either part missing nothing happens.
    if (m_workArea && m_band)
        WorkArea()->PaintDlg()->SetLayersLocked(m_band->LayersLocked());
}

void COrrin_SlateDlg::CreateStatusPanel()
{
    m_band = new MainWindowBand(this, *this);
    connect(m_band, &MainWindowBand::outputTabClicked, this, &COrrin_SlateDlg::OnOutputSetting);
    connect(m_band, &MainWindowBand::layerTabClicked, this, &COrrin_SlateDlg::OnLayerSetting);
    connect(m_band, &MainWindowBand::lockClicked, this, &COrrin_SlateDlg::OnLockLayers);

    m_status = new StatusArea(this);
    // The status area paints the window's own background behind itself, using the same stretched
    // copy.
    m_status->SetBackdrop([this](QPainter &p) { PaintMainWindowBackground(p, rect(), m_background, m_rcWorkArea, &m_stretchedBackground);
    });
    bindControl(kLabelStatus, m_status->StatusLabel());
    bindControl(kLabelConnection, m_status->ConnectionLabel());
    connect(m_status, &StatusArea::linkClicked, this, &COrrin_SlateDlg::OnLinkClicked);
    connect(m_status, &StatusArea::statusClicked, this, &COrrin_SlateDlg::ShowSystemInfo);
    // The system-info faults are cleared only once the dialogs exist.
    connect(m_status, &StatusArea::electricalQuiet, this, [this] {
        if (m_dialogs)
            m_dialogs->SystemInfo().ClearFaults();
    });
    // First layout, not maximised, now that the status area exists.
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
    // Today's date picks the start-up project.
    const StartupProject project = OpenStartupProject(QDate::currentDate());
    m_strJobPath = project.path;
    UseStartupProject(project, this, [this](const QString &path) { emit loadProjectRequested(path); });
    PostStartupCleanUp(m_services.jobs(), m_services.writeFolders(), project.path);
}

// ---------------------------------------------------------------- layout and painting

void COrrin_SlateDlg::LayoutControls(bool maximised)
{
    // Resize events before CreateStatusPanel do nothing here.
    if (!m_status)
        return;
    // The band lays itself out in the client rectangle and returns what is left for the work area.
    const QRect workArea = m_band->Layout(ClientRect(), maximised, *m_status);
    if (m_workArea)
        m_workArea->Place(workArea, kWorkAreaButtonsLeft);
    // The background's lines follow the work area; moved controls repaint
    // themselves, so an unchanged layout repaints nothing.
    if (workArea != m_rcWorkArea) {
        m_rcWorkArea = workArea;
        update();
    }
}

void COrrin_SlateDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutBelowMenuBar();
}

// The bar as tall as its tallest titles so far (Chinese ones are taller), the rest below it.
void COrrin_SlateDlg::LayoutBelowMenuBar()
{
    // The bar spans the full width at its current height before the rest is laid out under it.
    if (m_menu)
        m_menu->Bar()->setGeometry(0, 0, width(), MenuBarHeight());
    LayoutControls(isMaximized());
}

QRect COrrin_SlateDlg::ClientRect() const
{
    // E.g. a 24-pixel bar on a 679-high window gives a 655-high client starting at y = 24.
    return rect().adjusted(0, MenuBarHeight(), 0, 0);
}

int COrrin_SlateDlg::MenuBarHeight() const
{
    return m_menu ? m_menu->BarHeight() : 0;
}

void COrrin_SlateDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Maximised, the client rectangle is the whole window, bar included.
        if (isMaximized())
            m_rcClient = rect();
        LayoutControls(isMaximized());
    }
}

void COrrin_SlateDlg::paintEvent(QPaintEvent *)
{
    // The navigation bar may open within the first paint, before its picture leaves.
    if (m_workArea)
        m_workArea->WindowPainted();
    QPainter painter(this);
    PaintMainWindowBackground(painter, rect(), m_background, m_rcWorkArea, &m_stretchedBackground);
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
    // Swallows keys a QDialog would act on, Return and Enter pressing the default button and
    // Escape rejecting the window, plus Page Up, Page Down, B and F5; every other key goes to
    // QDialog.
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

void COrrin_SlateDlg::TellLostChanges(std::function<void()> closed, bool unanswered)
{
    // Evaluated when the box asks, so it follows the lamp; with unanswered set it reports no
    // answer whatever the lamp shows.
    std::function<bool()> answering = [this] { return IsConnected(); };
    if (unanswered)
        answering = [] { return false; };
    TellLostChangesLater(this, std::move(answering), m_sync->ReadBack(), std::move(closed));
}

void COrrin_SlateDlg::TellNothingAnswered()
{
    // The message names the peer address the link was aimed at.
    ShowMessageLater(this, LoadLangString(u"IDS_NET_NO_ANSWER").arg(m_services.link().PeerIp()),
                     MainWindowTexts::Tips());
}

void COrrin_SlateDlg::OnTitleTick()
{
    // Phase 0 shows the banner, phase 1 the project file; the phase flips after each tick.
    const QString title = m_nTitlePhase == 0 ? kBanner : CurrentProjectFile();
    setWindowTitle(title);
    m_nTitlePhase = m_nTitlePhase == 0 ? 1 : 0;
    emit titleChanged(title);
}

// ---------------------------------------------------------------- link indicator

void COrrin_SlateDlg::UpdateLinkIndicator(int connected)
{
    // Any non-zero value counts as up; an unchanged state returns early, so the signal and the
    // link handlers hear only changes.
    connected = connected ? 1 : 0;
    if ((connected != 0) == m_status->IsLinkUp())
        return;
    m_status->SetLinkUp(connected != 0);
    emit linkIndicatorChanged(connected != 0);
    m_linkHandlers->OnLampChanged(connected != 0);
}

void COrrin_SlateDlg::ReportLinkDown(bool closed)
{
    if (m_workArea)
        m_workArea->ShowTcpLinkState();
    if (m_waits)
        m_waits->OnLinkReportedDown(closed);
}

void COrrin_SlateDlg::EndWaitsForLostLink()
{
    if (m_waits)
        m_waits->OnLinkLost();
}

void COrrin_SlateDlg::ReArmWatchdog()
{
    // Stopped, then the lamp rises and the handlers are told, then started again at its full
    // length.
    KillTimer(kTimerWatchdog);
    UpdateLinkIndicator(1);
    // After the lamp's rise, which tells what went into the silence before.
    m_linkHandlers->OnProcessorAnswered();
    SetTimer(kTimerWatchdog);
}

// ---------------------------------------------------------------- login

void COrrin_SlateDlg::CreateLogin()
{
    LoginSession::Hooks hooks;
    hooks.prompt = [this] {
        CUserLoginDlg dialog(&m_services.users(), this);
        // Succeeds only when the dialog is accepted and IsPasswordPromptOff also holds for the
        // user store.
        return dialog.exec() == QDialog::Accepted && IsPasswordPromptOff(&m_services.users());
    };
    // The navigation bar stays usable: its buttons ask for the login.
    hooks.enableWindows = [this](bool enabled) { EnableWorkArea(enabled); };
    hooks.closePanels = [this] {
        if (m_workArea)
            NavigationBar()->OnCloseAll();
    };
    // The idle-logout timer runs only while the session arms it; each tick goes to the session.
    hooks.idleTimer = [this](bool armed) { armed ? SetTimer(kTimerIdleLogout) : KillTimer(kTimerIdleLogout); };
    m_timers.Handle(kTimerIdleLogout, [this] { m_login->OnIdleTick(); });
    hooks.cursor = [] { return QCursor::pos(); };
    hooks.loggedOut = [this] { emit loggedOut(); };
    m_login = std::make_unique<LoginSession>(m_services.users(), std::move(hooks));
}

void COrrin_SlateDlg::OnChangePassword()
{
    m_dialogs->ChangePassword();
}

// ---------------------------------------------------------------- COM connection

void COrrin_SlateDlg::OnComConnect()
{
    // Opens the COM dialog with the link operations made in the constructor and the port list kept
    // in the window.
    m_dialogs->OpenCom(m_comLink, m_comPorts);
}

// ---------------------------------------------------------------- what the handler groups ask of the window

bool COrrin_SlateDlg::IsConnected() const
{
    // The lamp decides, not the socket; false before the status area exists.
    return m_status && m_status->IsLinkUp();
}

bool COrrin_SlateDlg::IsSerialLink() const
{
    return m_services.link().GetLinkType() == CFXSocket::Serial;
}

bool COrrin_SlateDlg::IsLinkOpen() const
{
    // A serial link is open while its port is.
    const CFXSocket &link = m_services.link();
    // E.g. a serial link whose socket reports connected but whose port is closed counts as not
    // open; a network link needs only the socket.
    return link.IsConnected() && (link.GetLinkType() != CFXSocket::Serial || link.IsSerialOpen());
}

std::uint64_t COrrin_SlateDlg::SerialChangesSent() const
{
    return m_services.link().SerialChangesSent();
}

void COrrin_SlateDlg::SendCommand(std::uint16_t id, std::initializer_list<std::uint8_t> first)
{
    // Parameters start blank and the given bytes overwrite the first ones, e.g. {1, 2} sets two
    // and leaves the rest blank.
    auto params = CommandFrame::blankParams();
    std::copy(first.begin(), first.end(), params.begin());
    m_services.link().SendCommand(id, params);
}

// ---------------------------------------------------------------- shutdown

void COrrin_SlateDlg::closeEvent(QCloseEvent *event)
{
    // A window already shut down closes at once; otherwise OnClose decides, and a refusal keeps it
    // open with no closed signal.
    if (IsShutDown() || OnClose()) {
        event->accept();
        emit closed();
    } else {
        event->ignore();
    }
}

void COrrin_SlateDlg::EndWithoutAsking()
{
    // The close helper ends first; hiding and the closed signal follow.
    m_close->EndWithoutAsking();
    // Told here, not by the close event: a close that is asking its question
    // cannot be closed again, and its question must not hold the end.
    hide();
    emit closed();
}

// ---------------------------------------------------------------- menu

void COrrin_SlateDlg::CreateMenu()
{
    // The menu gets the login callback and the password-prompt check; users is captured by
    // reference to the service.
    m_menu = new MainMenu(this, [this] { return EnsureLogin(); },
                          [&users = m_services.users()] { return IsPasswordPromptOff(&users); });
    // Made with the menu, before the reply routes that take these handlers in Init.
    m_menuHandlers = std::make_unique<MenuHandlers>(
        *this, *m_menu, this,
        MenuHandlers::Hooks{[this] { emit matrixPresent(); }, [this] { emit backgroundLoadEnded(); },
                            [this](const QString &text) { emit matrixTextReceived(text); },
                            [this] {
                                // The command link goes on, polling the processor
                                // through its restart; the connect button shows the
                                // pictures' link gone.
                                m_services.link().CloseTcpAlone();
                                if (m_workArea)
                                    m_workArea->ShowTcpLinkState();
                            },
                            [this](bool releaseBoards) { emit resetAllRequested(releaseBoards); }});
    m_timers.Handle(kTimerBackgroundLoad, [this] { m_menuHandlers->OnBackgroundLoadTimedOut(); });
    ConnectMenuCommands();
    // MenuBarHeight now reads the height of the menu just made.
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
    // Reset requests reach the sync's layout by signal.
    connect(this, &COrrin_SlateDlg::resetAllRequested, this,
            [this](bool releaseBoards) { m_sync->Layout().OperatorReset(releaseBoards); });
}

void COrrin_SlateDlg::OnLanguage(const QString &language)
{
    // languageChanged is emitted only when the switch took effect; its flag is true for English.
    if (m_language->Switch(language))
        emit languageChanged(language == QLatin1String("English"));
}

void COrrin_SlateDlg::OnResetToDefault()
{
    m_menuHandlers->ResetToDefault(IsConnected());
}

void COrrin_SlateDlg::OnNetworkDisplayBoard()
{
    // Flips the menu's preview check, then passes the new state to the work area's preview.
    m_menu->SetBoardPreview(!m_menu->BoardPreview());
    emit boardPreviewToggled(m_menu->BoardPreview());
}

void COrrin_SlateDlg::ShowAboutBox()
{
    m_dialogs->ShowAbout();
}

void COrrin_SlateDlg::LoadBackground()
{
    m_menuHandlers->LoadBackground(IsConnected());
}

void COrrin_SlateDlg::OpenTcpLink(std::function<void(bool ok)> done)
{
    // Without a work area the caller, if it gave a callback, is told of failure at once.
    if (!m_workArea) {
        if (done)
            done(false);
        return;
    }
    // The link handlers drive the opening; the work area opens the TCP link and reports back
    // through opened.
    m_linkHandlers->OpenUploadLink(
        [this](std::function<void(bool ok)> opened) { m_workArea->OpenTcpLink(true, std::move(opened)); },
        std::move(done));
}

} // namespace slate
