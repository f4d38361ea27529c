#include "shell/COrrin_SlateDlg.h"

#include "controls/CGdipButton.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/files/CommandLog.h"
#include "device/tables/InputTable.h"
#include "device/link/IocpPool.h"
#include "device/tables/OutputTable.h"
#include "device/tables/TextTables.h"
#include "device/files/PathText.h"
#include "device/protocol/RawReplies.h"
#include "device/protocol/ReplyIds.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "shell/CChangePasswordDlg.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/CUserLoginDlg.h"
#include "shell/MainWorker.h"
#include "shell/MessageBoxes.h"
#include "shell/StartupProject.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace slate {

QString g_strProjectFile;

std::atomic<int> COrrin_SlateDlg::s_handlersOffWindowThread{0};

const QString COrrin_SlateDlg::kBanner =
    QStringLiteral(" KESTRALON-VANTREL MULTI-DISPLAY SYSTEM         ORX-5210  Version: V1.013X");

namespace {

// Timers whose handler kills them first: they fire once per arming.
bool IsOnceTimer(int id)
{
    switch (id) {
    case COrrin_SlateDlg::kTimerWatchdog:
    case COrrin_SlateDlg::kTimerTitle:
    case COrrin_SlateDlg::kTimerIdleLogout:
    case COrrin_SlateDlg::kTimerDevicePoll:
        return false;
    default:
        return true;
    }
}

int DefaultPeriod(int id)
{
    switch (id) {
    case COrrin_SlateDlg::kTimerBackgroundLoad: return 240000;
    case COrrin_SlateDlg::kTimerReadBack: return 60000;
    case COrrin_SlateDlg::kTimerWatchdog: return 35000;
    case COrrin_SlateDlg::kTimerPowerUp: return 3000;
    case COrrin_SlateDlg::kTimerElectrical: return 8000;
    case COrrin_SlateDlg::kTimerLinkBlink: return 300;
    case COrrin_SlateDlg::kTimerStatusBlink: return 300;
    case COrrin_SlateDlg::kTimerTitle: return 5000;
    case COrrin_SlateDlg::kTimerListenerRestart: return 5000;
    case COrrin_SlateDlg::kTimerPortQuery: return 100;
    case COrrin_SlateDlg::kTimerEthPortType: return 1000;
    case COrrin_SlateDlg::kTimerIdleLogout: return 1800000;
    case COrrin_SlateDlg::kTimerBusyEnd: return 1500;
    case COrrin_SlateDlg::kTimerEthRefresh: return 2000;
    case COrrin_SlateDlg::kTimerDevicePoll: return 2000;
    case COrrin_SlateDlg::kTimerBusyGuard: return 60000;
    default: return 1000;
    }
}

void SendParams(std::uint16_t id, std::initializer_list<std::uint8_t> first)
{
    if (CFXSocket *link = CFXSocket::GetInstance()) {
        auto params = CommandFrame::blankParams();
        std::copy(first.begin(), first.end(), params.begin());
        link->SendCommand(id, params);
    }
}

bool IsSerialLink()
{
    CFXSocket *link = CFXSocket::GetInstance();
    return link && link->GetLinkType() == CFXSocket::Serial;
}

QColor Ref(COLORREF ref) { return ColorFromRef(ref); }

// A handler of one record type; a record of another type is not for it.
template <class Record, class Handler>
auto As(Handler handler)
{
    return [handler](const ReplyRecord &record) {
        if (auto *value = std::get_if<Record>(&record))
            handler(*value);
    };
}

constexpr int kTabWidth = 189;
constexpr int kTabHeight = 30;
// The start-up size: 767 x 403 dialog units of the template.
constexpr QSize kInitialClient(1150, 655);

} // namespace

COrrin_SlateDlg::COrrin_SlateDlg(QWidget *parent) : QDialog(parent)
{
    // Constructs members only: no window content, socket, file or thread yet.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
}

COrrin_SlateDlg::~COrrin_SlateDlg()
{
    if (m_worker)
        m_worker->stop();
}

void COrrin_SlateDlg::SetTimerPeriod(int timerId, int periodMs)
{
    m_periods[timerId] = periodMs;
}

int COrrin_SlateDlg::TimerPeriod(int timerId) const
{
    auto it = m_periods.find(timerId);
    return it != m_periods.end() ? it->second : DefaultPeriod(timerId);
}

QTimer *COrrin_SlateDlg::timer(int timerId)
{
    auto &slot = m_timers[timerId];
    if (!slot) {
        slot = new QTimer(this);
        slot->setSingleShot(false);
        connect(slot, &QTimer::timeout, this, [this, timerId] { OnTimer(timerId); });
    }
    return slot;
}

void COrrin_SlateDlg::SetTimer(int timerId, int periodMs)
{
    timer(timerId)->start(periodMs < 0 ? TimerPeriod(timerId) : periodMs);
}

void COrrin_SlateDlg::KillTimer(int timerId)
{
    auto it = m_timers.find(timerId);
    if (it != m_timers.end())
        it->second->stop();
}

bool COrrin_SlateDlg::IsTimerActive(int timerId) const
{
    auto it = m_timers.find(timerId);
    return it != m_timers.end() && it->second->isActive();
}

// ---------------------------------------------------------------- start-up

void COrrin_SlateDlg::Init()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    InstallFontSubstitutions();
    resize(kInitialClient);
    ApplySkinPalette(this);

    for (int i = 0; i < kLayerCount; ++i) {
        _LAYER_INFO &layer = m_layerSnapshot[std::size_t(i)];
        layer = _LAYER_INFO{};
        layer.id = i;
        layer.remarkLeft = 0;
        layer.remarkTop = 0;
        layer.remarkWidth = 10;
        layer.remarkHeight = 40;
        layer.remarkTextColor = 255;
        layer.remarkBackColor = 0;
    }

    RegisterDeviceCallbacks();
    CreateChildWindows();
    CreateStatusPanel();
    InitWinsock();
    ReadNetworkIp();
    if (!g_pCmdLog.load())
        g_pCmdLog = new QuarnLog(QStringLiteral(" Command"));
    StartWorker();
    g_pUser = std::make_unique<IUser_UseIniFile>(InfoIniPath());
    LogCommandText(QStringLiteral("Init System ."));

    m_imgTempOk = QImage(platform::programFile(QStringLiteral("Image/temp_OK.png")));
    m_imgTempError = QImage(platform::programFile(QStringLiteral("Image/temp_Error.png")));
    m_background = LoadPngResource(106);

    ApplyLanguageTexts();
    ApplyLanguageFonts(GetCurLanguage() == QLatin1String("English"));
    LoadStartupProject();

    SetTimer(kTimerTitle);
    m_nTitlePhase = 0;
    SetTimer(kTimerWatchdog);
    SetTimer(kTimerListenerRestart);
}

void COrrin_SlateDlg::RegisterDeviceCallbacks()
{
    CFXSocket *link = CFXSocket::GetInstance();
    if (!link)
        return;
    // Each handler receives its record on the window thread, in arrival order.
    auto on = [&](std::int16_t key, auto handler) {
        link->RegisterCallback(MakeQueuedCallback(this, [this, handler](const ReplyRecord &record) {
                                   if (QThread::currentThread() != thread())
                                       ++s_handlersOffWindowThread;
                                   if (!m_bShutDown)
                                       handler(record);
                               }),
                               key);
    };
    on(RPL_IDLE, [](const ReplyRecord &) {});
    on(KEY_LINK_STATE, As<LinkState>([this](const LinkState &s) { OnLinkState(s); }));
    on(RPL_DEVICE_STATE, As<DeviceStateReply>([this](const DeviceStateReply &r) { OnReplyDeviceState(r); }));
    on(RPL_DEVICE_INFO, [this](const ReplyRecord &r) { OnReplyDeviceInfo(r); });
    on(RPL_DEVICE_STATUS, As<DeviceStatusReply>([this](const DeviceStatusReply &r) { OnReplyDeviceStatus(r); }));
    on(RPL_TEMPERATURE, As<TemperatureReply>([this](const TemperatureReply &r) { OnReplyTemperature(r); }));
    on(RPL_VOLTAGE, As<SupplyReply>([this](const SupplyReply &r) { OnReplyVoltage(r); }));
    on(RPL_CURRENT, As<SupplyReply>([this](const SupplyReply &r) { OnReplyCurrent(r); }));
    on(RPL_BOARD_VERSIONS,
       As<BoardVersionsReply>([this](const BoardVersionsReply &r) { OnReplyBoardVersions(r); }));
    on(RPL_JOB_DONE, [this](const ReplyRecord &) { OnReplyJobDone(); });
    on(RPL_JOB_DONE_EX, [this](const ReplyRecord &) { OnReplyJobDone(); });
    on(KEY_PACKAGE_SENT, [this](const ReplyRecord &) { OnPackageSent(); });
    on(KEY_DEVICE_FOUND, As<DeviceFound>([this](const DeviceFound &f) { OnDeviceFound(f); }));
    on(RPL_NETWORK_CONFIG, [this](const ReplyRecord &r) { OnReplyNetworkConfig(r); });
}

void COrrin_SlateDlg::CreateChildWindows()
{
    m_rcClient = QRect(QPoint(0, 0), kInitialClient);
    m_rcInitialClient = m_rcClient;
    m_rcWorkArea = m_rcClient.adjusted(0, 0, 0, -50);
    m_progressDlg = new CProgressDlg(this);
    m_progressDlg->hide();
    CreateConnectionWindows();
}

void COrrin_SlateDlg::CreateConnectionWindows()
{
    m_networkDlg = new CNetWorkDlg(this, this);
    m_networkDlg->hide();
    connect(this, &COrrin_SlateDlg::deviceFound, m_networkDlg, &CNetWorkDlg::OnSearchResult);
    connect(this, &COrrin_SlateDlg::networkConfigReceived, m_networkDlg, &CNetWorkDlg::ShowDeviceReply);

    // Over the work area, centred, while no processor is connected.
    m_connectionDlg = new CConnectionDlg(this);
    QRect panel(QPoint(0, 0), m_connectionDlg->size());
    panel.moveCenter(m_rcWorkArea.center());
    m_connectionDlg->setGeometry(panel);
    m_connectionDlg->setVisible(!m_bConnected);
    m_rcConnectionPanel = m_connectionDlg->geometry();
    connect(this, &COrrin_SlateDlg::linkIndicatorChanged, m_connectionDlg, [this](bool connected) {
        m_connectionDlg->raise();
        m_connectionDlg->setGeometry(m_rcConnectionPanel);
        m_connectionDlg->setVisible(!connected);
    });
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
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            CheckOnlyButton({m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3], m_buttons[4]}, button);
            for (std::size_t i = 0; i < 5; ++i)
                m_buttons[i]->SetCaptionColor(m_buttons[i] == button ? skin::kAccent : skin::kText);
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

    m_labelStatus = new QLabel(QStringLiteral("System Status:"), this);
    m_labelConnection = new QLabel(QStringLiteral("Connection Status:"), this);
    for (QLabel *label : {m_labelStatus, m_labelConnection}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    bindControl(kLabelStatus, m_labelStatus);
    bindControl(kLabelConnection, m_labelConnection);
    LayoutControls(false);
}

void COrrin_SlateDlg::ReadNetworkIp()
{
    if (CFXSocket *link = CFXSocket::GetInstance()) {
        const QString ip = Settings().NetworkIp();
        if (IsValidIPText(ip))
            link->SetPeerIp(ip);
    }
}

void COrrin_SlateDlg::StartWorker()
{
    std::array<MainWorker::Job, kWorkerJobCount> jobs;
    // The jobs of other parts of the program attach as they are built; the
    // busy job is the window's own.
    jobs[std::size_t(WorkerJob::BusyState)] = [this] {
        const int busy = m_bBusy.load();
        QMetaObject::invokeMethod(this, [this, busy] { SetBusyState(busy); }, Qt::QueuedConnection);
    };
    m_worker = std::make_unique<MainWorker>(
        jobs, [this] { QMetaObject::invokeMethod(this, [this] { ReenableInterface(); }, Qt::QueuedConnection); });
    m_worker->start();
}

void COrrin_SlateDlg::LoadStartupProject()
{
    const StartupProject project =
        ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), QDate::currentDate());
    g_strProjectFile = project.path;
    m_strJobPath = project.path;
    if (project.load)
        emit loadProjectRequested(project.path);
}

// ---------------------------------------------------------------- language

void COrrin_SlateDlg::ApplyLanguageTexts()
{
    ApplyLangToDialog(this, *this, kDialogId);
    if (m_connectionDlg)
        ApplyLangToDialog(m_connectionDlg, *m_connectionDlg, CConnectionDlg::kDialogId);
    if (m_networkDlg)
        m_networkDlg->ApplyLanguage();
    if (auto *lock = controlAs<CGdipButton>(kLockButton))
        lock->SetToolTipText(GetCurLanguage() == QLatin1String("English") ? QStringLiteral("Lock Layers")
                                                                          : QStringLiteral("锁定图层"));
    LoadScheduleTexts();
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
    if (!m_labelStatus)
        return;
    const QRect client = maximised ? rect() : m_rcInitialClient;
    const int band = maximised ? 30 : 50;
    const int top = client.bottom() + 1 - band;
    for (int id : {kTabLayer, kTabInput, kTabOutput, kTabScenes, kTabSwitch}) {
        QWidget *tab = control(id);
        tab->setGeometry(tab->x(), top, tab->width(), kTabHeight);
    }
    QWidget *lock = control(kLockButton);
    lock->setGeometry(client.right() + 1 - 206, top, 36, 30);
    m_rcWorkArea = client.adjusted(0, 0, 0, -(band + 3));

    // Both labels are as wide as the longer text, so the lamps beside them line up.
    const int w = std::max(m_labelStatus->sizeHint().width(), m_labelConnection->sizeHint().width());
    const int w1 = w;
    const int w2 = w;
    int left = client.right() + 1 - 30 - w1;
    if (!maximised)
        left = std::max(left, lock->geometry().right() + 1 + 30);
    m_labelConnection->setGeometry(left, top, w2, 15);
    m_labelStatus->setGeometry(left, top + 15, w2, 15);
    update();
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
    if (m_background.isNull())
        painter.fillRect(rect(), Ref(skin::kBackground));
    else
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(m_background));
    DrawStatusIcons(painter);
}

void COrrin_SlateDlg::DrawStatusIcons(QPainter &painter)
{
    const QColor separator = Ref(0x141414);
    painter.setPen(QPen(separator, 2));
    painter.drawLine(0, m_rcWorkArea.top() - 2, width(), m_rcWorkArea.top() - 2);
    painter.drawLine(0, m_rcWorkArea.bottom() + 3, width(), m_rcWorkArea.bottom() + 3);
    if (!m_labelConnection)
        return;

    auto lampBeside = [](const QLabel *label) {
        const QRect r = label->geometry();
        return QRect(r.right() + 1 + 2, r.center().y() - 5, 10, 10);
    };
    const QColor green = Ref(0x00FF00);
    const QColor red = Ref(0x0000FF);

    m_rcLinkLamp = lampBeside(m_labelConnection);
    if (m_bConnected) {
        painter.fillRect(m_rcLinkLamp, green);
    } else {
        m_bLinkBlink = !m_bLinkBlink;
        if (m_bLinkBlink)
            painter.fillRect(m_rcLinkLamp, red);
        SetTimer(kTimerLinkBlink);
    }

    m_rcStatusLamp = lampBeside(m_labelStatus);
    if (m_bElectricalOk) {
        painter.fillRect(m_rcStatusLamp, green);
    } else {
        m_bStatusBlink = !m_bStatusBlink;
        if (m_bStatusBlink)
            painter.fillRect(m_rcStatusLamp, red);
        SetTimer(kTimerStatusBlink);
    }

    const QImage &picture = m_bTemperatureOk ? m_imgTempOk : m_imgTempError;
    if (!picture.isNull()) {
        const QRect label = m_labelConnection->geometry();
        m_rcTempImage = QRect(QPoint(label.left() - 5 - picture.width(), label.top()), picture.size());
        painter.drawImage(m_rcTempImage.topLeft(), picture);
    }
}

void COrrin_SlateDlg::mousePressEvent(QMouseEvent *event)
{
    // The system status window attaches here once it is built. The link lamp
    // and its label open the connection dialog of the link in use.
    const QPoint at = event->position().toPoint();
    const bool onLink = m_rcLinkLamp.contains(at) || (m_labelConnection && m_labelConnection->geometry().contains(at));
    if (event->button() == Qt::LeftButton && onLink) {
        if (IsSerialLink())
            OnComConnect();
        else
            OnNetworkConnection();
    }
    QDialog::mousePressEvent(event);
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
    if (IsOnceTimer(timerId))
        KillTimer(timerId);
    switch (timerId) {
    case kTimerBackgroundLoad:
        m_progressDlg->hide();
        ShowMessage(this, ByLanguage("Load Background Timeout", "加载背景超时", "Время загрузки фона истекло"),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
        break;
    case kTimerReadBack:
        ReenableInterface();
        ShowMessage(this,
                    ByLanguage("Get Data From Desitination Timeout!", "从机器获取数据超时",
                               "Время получения данных от устройства истекло!"),
                    ByLanguage("Tips", "系统提示", "Подсказка"));
        break;
    case kTimerWatchdog:
        if (!IsSerialLink())
            UpdateLinkIndicator(0);
        break;
    case kTimerPowerUp:
        if (m_bPoweredUp) {
            emit readBackRequested();
        } else {
            const QString caption = ByLanguage("Tips", "系统提示", "Подсказка");
            // An older notice of ours with that caption goes first; other
            // programs' windows are never touched.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top != this && top->isVisible() && top->windowTitle() == caption)
                    top->close();
            ShowMessage(this, ByLanguage("Waitting Power Up", "等待机器开机完成", "Ожидание включения устройства"),
                        caption);
            if (IsConnected())
                SetTimer(kTimerPowerUp);
        }
        break;
    case kTimerElectrical:
        if (!m_bElectricalOk) {
            m_bElectricalOk = 1;
            update(m_rcStatusLamp);
        }
        break;
    case kTimerLinkBlink:
        update(m_rcLinkLamp);
        break;
    case kTimerStatusBlink:
        update(m_rcStatusLamp);
        break;
    case kTimerTitle:
        OnTitleTick();
        break;
    case kTimerListenerRestart:
        if (m_networkDlg)
            m_networkDlg->RestartListener();
        break;
    case kTimerPortQuery:
        SendParams(0x0175, {});
        SetTimer(kTimerBusyEnd);
        break;
    case kTimerEthPortType:
        SendParams(0x0176, {0x55, 0x55, 0x00});
        break;
    case kTimerIdleLogout:
        OnIdleTick();
        break;
    case kTimerBusyEnd:
        m_progressDlg->SetText(QString());
        RequestBusy(0);
        break;
    case kTimerEthRefresh:
        SendParams(0x0177, {0xFF, 0x55, 0x01});
        SendParams(0x0176, {0x55, 0x55, 0x00});
        break;
    case kTimerDevicePoll:
        SendParams(CMD_GET_DEVICE_STATE, {});
        break;
    case kTimerBusyGuard:
        SetBusyState(0);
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
    const QString title = m_nTitlePhase == 0 ? kBanner : g_strProjectFile;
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
    if (connected == m_bConnected)
        return;
    m_bConnected = connected;
    update(m_rcLinkLamp);
    emit linkIndicatorChanged(connected != 0);
    if (connected) {
        if (CFXSocket *link = CFXSocket::GetInstance())
            link->SetConnected(true);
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

void COrrin_SlateDlg::ShowProgressBar(const QString &text, int range, int pos)
{
    m_progressDlg->SetText(text);
    m_progressDlg->ShowBar(range, pos);
    m_progressDlg->show();
    m_progressDlg->raise();
    setEnabled(false);
    m_progressDlg->setEnabled(true);
}

void COrrin_SlateDlg::GuardBusy(bool busy)
{
    if (busy)
        SetTimer(kTimerBusyGuard);
    else
        KillTimer(kTimerBusyGuard);
}

void COrrin_SlateDlg::ShowBusy(bool show, const QString *text)
{
    GuardBusy(show);
    if (show) {
        if (text)
            m_progressDlg->SetText(*text);
        m_progressDlg->show();
        m_progressDlg->raise();
        setEnabled(false);
        m_progressDlg->setEnabled(true);
    } else {
        m_progressDlg->hide();
        m_progressDlg->HideBar();
        setEnabled(true);
        raise();
    }
}

void COrrin_SlateDlg::SetBusyState(int busy)
{
    GuardBusy(busy != 0);
    if (busy) {
        m_progressDlg->show();
        m_progressDlg->raise();
        setEnabled(false);
        m_progressDlg->setEnabled(true);
    } else {
        setEnabled(true);
        if (m_progressDlg->isVisible()) {
            m_progressDlg->hide();
            m_progressDlg->HideBar();
        }
        raise();
    }
}

void COrrin_SlateDlg::ReenableInterface()
{
    GuardBusy(false);
    setEnabled(true);
    if (m_progressDlg->isVisible()) {
        m_progressDlg->hide();
        m_progressDlg->HideBar();
    }
    raise();
}

void COrrin_SlateDlg::RequestJob(WorkerJob job)
{
    if (m_worker)
        m_worker->request(job);
}

void COrrin_SlateDlg::RequestBusy(int busy)
{
    m_bBusy = busy;
    RequestJob(WorkerJob::BusyState);
}

// ---------------------------------------------------------------- login

bool COrrin_SlateDlg::EnsureLogin()
{
    if (IsPasswordPromptOff())
        return true;
    bool ok = false;
    if (m_loginPrompt) {
        ok = m_loginPrompt();
    } else {
        CUserLoginDlg dialog(this);
        ok = dialog.exec() == QDialog::Accepted && IsPasswordPromptOff();
    }
    if (ok) {
        m_ptIdleCursor = QCursor::pos();
        // No idle logout when the operator chose to type no password.
        if (g_pUser && g_pUser->promptOff)
            KillTimer(kTimerIdleLogout);
        else
            SetTimer(kTimerIdleLogout);
    }
    return ok;
}

void COrrin_SlateDlg::Logout()
{
    if (g_pUser) {
        g_pUser->SetNoPasswordPrompt(0);
        g_pUser->loggedIn = false;
    }
    KillTimer(kTimerIdleLogout);
}

void COrrin_SlateDlg::OnLogin()
{
    EnsureLogin();
}

void COrrin_SlateDlg::OnChangePassword()
{
    CChangePasswordDlg dialog(this);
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

// ---------------------------------------------------------------- reply handlers

void COrrin_SlateDlg::OnLinkState(const LinkState &state)
{
    if (state.up) {
        m_nDeviceState = 6;
        UpdateLinkIndicator(1);
        SendParams(CMD_GET_DEVICE_STATE, {});
        SetTimer(kTimerDevicePoll);
        ReArmWatchdog();
    } else if (m_worker && m_worker->isRunning()) {
        UpdateLinkIndicator(0);
    }
}

void COrrin_SlateDlg::OnReplyDeviceState(const DeviceStateReply &reply)
{
    m_bPoweredUp = reply.poweredUp;

    const bool loading = (reply.backgroundLoading & 1) != 0;
    if (loading && m_bDeviceLoadingBackground)
        GuardBusy(true); // still loading: the processor is answering
    if (loading && !m_bDeviceLoadingBackground) {
        m_bDeviceLoadingBackground = 1;
        m_progressDlg->SetText(ByLanguage("Loading Background...", "加载背景...", "Загрузка фона..."));
        SetBusyState(1);
    } else if (reply.backgroundLoading == 0 && m_bDeviceLoadingBackground) {
        m_bDeviceLoadingBackground = 0;
        SetBusyState(0);
    }

    if (!IsSerialLink()) {
        const int s = reply.deviceState;
        switch (s) {
        case 0:
            if (m_nDeviceState == 6)
                emit readBackRequested();
            if (m_nDeviceState == 1)
                SetBusyState(0);
            break;
        case 1: {
            const QString text = ByLanguage("Machine Is Busying", "机器处于繁忙状态", "Устройство занято");
            ShowBusy(true, &text);
            break;
        }
        case 5:
            if (m_nDeviceState == 6)
                emit readBackRequested();
            break;
        default:
            break;
        }
        m_nDeviceState = s;
    }
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyDeviceInfo(const ReplyRecord &record)
{
    if (auto *raw = std::get_if<RawReply20>(&record)) {
        m_deviceInfo = raw->bytes;
        m_bDeviceInfoReceived = true;
    }
}

void COrrin_SlateDlg::OnReplyDeviceStatus(const DeviceStatusReply &reply)
{
    KillTimer(kTimerElectrical);
    SetTimer(kTimerElectrical);
    if (reply.outputError == 255 || reply.inputError == 255) {
        m_lastStatus = reply;
        if (m_bElectricalOk) {
            m_bElectricalOk = 0;
            update(m_rcStatusLamp);
        }
    } else if (!m_bElectricalOk) {
        m_bElectricalOk = 1;
        update(m_rcStatusLamp);
    }
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyTemperature(const TemperatureReply &reply)
{
    m_lastTemperature = reply;
    const bool alarm = (reply.alarmBits & 1) != 0;
    if (alarm && m_bTemperatureOk) {
        m_bTemperatureOk = 0;
        update(m_rcTempImage);
    } else if (!alarm && !m_bTemperatureOk) {
        m_bTemperatureOk = 1;
        update(m_rcTempImage);
    }
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyVoltage(const SupplyReply &)
{
    KillTimer(kTimerElectrical);
    SetTimer(kTimerElectrical);
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyCurrent(const SupplyReply &)
{
    KillTimer(kTimerElectrical);
    SetTimer(kTimerElectrical);
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyBoardVersions(const BoardVersionsReply &)
{
    ReArmWatchdog();
}

void COrrin_SlateDlg::OnReplyJobDone()
{
    m_progressDlg->SetText(QString());
    RequestBusy(0);
}

void COrrin_SlateDlg::OnPackageSent()
{
    ReArmWatchdog();
    emit packageSent();
}

void COrrin_SlateDlg::OnDeviceFound(const DeviceFound &found)
{
    emit deviceFound(found);
}

void COrrin_SlateDlg::OnReplyNetworkConfig(const ReplyRecord &record)
{
    if (auto *raw = std::get_if<RawReply18>(&record))
        emit networkConfigReceived(QByteArray(reinterpret_cast<const char *>(raw->bytes.data()),
                                              int(raw->bytes.size())));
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
    const bool loginPossible = g_pUser && g_pUser->HasPassword();
    if (loginPossible && !IsPasswordPromptOff() && !EnsureLogin())
        return false;
    if (ShowMessage(this, text, caption, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;

    m_bShutDown = true;
    if (m_worker)
        m_worker->stop();
    for (int id : {3, 1, 2, 4, 5, 6, 7, 9, 10, 11, 13})
        KillTimer(id);
    CFXSocket *link = CFXSocket::GetInstance();
    if (link)
        link->CloseUdp();
    if (m_networkDlg)
        m_networkDlg->StopListener();

    Settings().WriteProjectFilePath(g_strProjectFile);
    m_bSetCurrent = 1;
    emit saveProjectRequested(g_strProjectFile);

    g_pUser.reset();
    LogCommandText(QStringLiteral("ResetAll\n"));
    if (link)
        link->CloseTcp();
    LogCommandText(QStringLiteral("CloseSocket\n"));
    if (IocpPool *pool = GetIocpPool(false))
        pool->Stop();
    LogCommandText(QStringLiteral("FREE CIOCP\n"));
    CFXSocket::DestroyInstance();
    LogCommandText(QStringLiteral("FREE MiddleHandler\n"));
    GlobalInputTable().FreeInputTable();
    GlobalOutputTable().FreeOutputTable();
    LogCommandText(QStringLiteral("Exit System ."));
    delete g_pCmdLog.exchange(nullptr);
    for (auto &[id, t] : m_timers)
        t->stop();
    return true;
}

} // namespace slate
