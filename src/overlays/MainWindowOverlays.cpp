/*
 * Builds the background and caption panels on the main window and joins each to the link, the busy
 * display, the device model, the project files and the language switch. The constructor fills a
 * hook set for each panel from lambdas over the window and the link. Three of these lambdas are
 * shared by both sets: isConnected, sendCommand and now. It then creates each panel hidden, makes
 * its reply handlers and registers their routes by reply id, and connects the window's and model's
 * signals to the panel models. ConnectMenu is called separately, later, to attach the three menu
 * commands to the panels' Open calls.
 */
#include "overlays/MainWindowOverlays.h"

#include "controls/RelabelOnShow.h"
#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/link/ThreadHop.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/OutputTable.h"
#include "overlays/CBasePhotoDlg.h"
#include "overlays/CaptionReplyHandlers.h"
#include "overlays/MSubTitleDlg.h"
#include "overlays/LogoProjectSection.h"
#include "overlays/LogoReplyHandlers.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFile.h"
#include "shell/UploadHandlers.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"

namespace slate {

namespace {

// Adapts a handler for one record type into a route that takes any ReplyRecord. A record holding a
// different alternative is dropped without a call, so a route built with As<_LOGO_INFO> does
// nothing when handed an EraseDoneReply.
template <class Record>
std::function<void(const ReplyRecord &)> As(std::function<void(const Record &)> handler)
{
    return [handler = std::move(handler)](const ReplyRecord &record) {
        if (auto *value = std::get_if<Record>(&record))
            handler(*value);
    };
}

} // namespace

MainWindowOverlays::MainWindowOverlays(COrrin_SlateDlg &window, AppServices &services, MainWindowProjects &projects)
    : QObject(&window), m_window(window), m_projects(projects)
{
    // The hooks hold the link as a raw pointer and the window by reference, so both must outlive
    // every call the panels make through them.
    OutputTable &outputs = services.outputs();
    CFXSocket *link = &services.link();

    // The one place this folder reaches the link: the panel gets it as calls.
    auto isConnected = [&window] {
        // Each call made while disconnected shows the message again before answering false.
        if (window.IsConnected())
            return true;
        ShowMessage(&window, ByLanguage("System is not Connection", "系统无连接", "Система не подключена"),
                    MainWindowTexts::Tips(), QMessageBox::Ok, QMessageBox::NoIcon, true);
        return false;
    };
    BackgroundPanelHooks hooks;
    hooks.ensureLogin = [&window] { return window.EnsureLogin(); };
    hooks.isConnected = isConnected;
    hooks.isSerialLink = [link] { return link->GetLinkType() == CFXSocket::Serial; };
    hooks.hasPictureLink = [link] { return link->IsTcpConnected(); };
    hooks.openPictureLink = [&window](std::function<void(bool ok)> done) { window.OpenTcpLink(std::move(done)); };
    // A frame's departure is told on the window thread, where the panels wait.
    const ThreadHop::Poster hop = (new ThreadHop(this))->poster();
    // Kept as named locals because both the background hooks and the caption hooks copy them.
    const auto sendCommand = [link, hop](std::uint16_t id, const CommandFrame::Params &params,
                                         DepartureNotice departed) {
        link->SendCommand(id, params, TellOnHop(hop, std::move(departed)));
    };
    const auto now = [link] { return link->Now(); };
    hooks.sendCommand = sendCommand;
    hooks.now = now;
    hooks.sendChunk = [link](int offset, int length, std::span<const std::uint8_t> data) {
        link->SendLargePackage(offset, length, data);
    };
    hooks.loadBackground = [&window] { window.LoadBackground(); };
    // Slot work and background upload use separate BusyWait keys. closeProgress ends only the
    // upload wait and then re-enables the work area.
    hooks.busy = [&window](const QString &text) { window.Busy().Show(BusyWait::LogoSlots, text); };
    hooks.progress = [&window](const QString &text, int range, int position) {
        window.Busy().ShowProgressBar(BusyWait::BackgroundUpload, text, range, position);
    };
    hooks.closeProgress = [&window] {
        window.Busy().End(BusyWait::BackgroundUpload);
        window.EnableWorkArea(true);
    };
    // The panel gets the window as its Qt parent, so the member is a plain pointer and the
    // window's destruction deletes it.
    m_panel = new CBasePhotoDlg(outputs, std::move(hooks), &window);
    m_panel->hide();

    BackgroundPanelModel &panel = m_panel->Model();
    // The third argument saves the panel's slot masks to the current project; with no project
    // open, nothing is written.
    m_logoReplies = std::make_unique<LogoReplyHandlers>(window, outputs, panel, [this, &panel] {
        const QString project = CurrentProjectFile();
        if (project.isEmpty())
            return;
        auto masks = panel.SlotMasks();
        // Behind any save asked for before it, so neither loses the other's lines.
        auto write = [project, masks] {
            // A failed write is only logged; the panel's masks stay as they are.
            if (!WriteLogoSlotMasks(project, masks))
                LogCommandText(QStringLiteral("Logo slots not written: ") + project + QLatin1Char('\n'));
        };
        // When the session does not accept the queued write, it runs at once on this thread.
        if (!m_projects.Session().PostFileWrite(write))
            write();
    }, [&model = window.Sync().Model()]() -> OutputTable * {
        return model.layout.ReadTakesReports() ? &model.read.outputs : nullptr;
    });
    LogoReplyHandlers &r = *m_logoReplies;
    // Each reply id is bound to one handler method. RPL_LOGO_SLOTS takes no record contents, so it
    // skips As.
    window.AddReplyRoutes({
        {RPL_LOGO_INFO, As<_LOGO_INFO>([&r](const _LOGO_INFO &v) { r.OnReplyLogoInfo(v); })},
        {RPL_UPLOAD_STATUS, As<UploadStatusReply>([&r](const UploadStatusReply &v) { r.OnReplyUploadStatus(v); })},
        {RPL_ERASE_DONE, As<EraseDoneReply>([&r](const EraseDoneReply &v) { r.OnReplyEraseDone(v); })},
        {RPL_LOGO_SLOTS, [&r](const ReplyRecord &) { r.OnReplyLogoSlots(); }},
        {KEY_SLOT_DATA, As<SlotDataPart>([&r](const SlotDataPart &v) { r.OnThumbnailPart(v); })},
    });

    // Logo records read from a project are applied to the panel through this section.
    projects.Registry().Register(std::make_shared<LogoProjectSection>(
        outputs, [&panel](const _LOGO_INFO &record) { panel.ApplyLogoState(record); }));

    connect(&window.Sync().Model(), &DeviceModel::outputPortAdded, this,
            [&panel](const _PORT_INFO &port) { panel.UpdateOutputPages(port); });
    connect(&window, &COrrin_SlateDlg::backgroundLoadEnded, this, [&panel] { panel.OnLoadAnswered(); });
    // Pictures still to go would each wait out their erase.
    connect(&window, &COrrin_SlateDlg::linkLost, this, [&window, &panel] {
        // The upload hands back the jobs it had not yet stored. The message is shown later, and
        // only when at least one job is left.
        const std::vector<BackgroundUploadJob> notStored = panel.Upload().OnLinkLost();
        if (!notStored.empty())
            ShowMessageLater(&window, LinkLostBackgroundsText(notStored), MainWindowTexts::Tips());
    });
    // The panel's own labels are redone at its next show, while the model's texts are switched at
    // once. The bool from the language switch is not used.
    auto *panelTexts =
        new RelabelOnShow(m_panel, [this] { m_panel->ApplyLanguage(); }, RelabelOnShow::Texts::Current);
    window.RegisterLanguageRelabel([this, panelTexts](bool) {
        m_panel->ApplyModelLanguage();
        panelTexts->Request();
    });

    // Caption hooks reuse the shared connection check, command sender and clock, and add a
    // per-port layer limit check.
    CaptionPanelHooks captionHooks;
    captionHooks.ensureLogin = [&window] { return window.EnsureLogin(); };
    captionHooks.isConnected = isConnected;
    captionHooks.layerLimitExceeded = [&window](PortId port) { return window.IsPortLayerLimitExceeded(port); };
    captionHooks.sendCommand = sendCommand;
    captionHooks.now = now;
    // One hook both shows and ends the given wait, chosen by show.
    captionHooks.busy = [&window](BusyWait wait, bool show, const QString &text) {
        // The caption's own time-outs end it; no wait for the processor's report.
        if (show)
            window.Busy().Show(wait, text);
        else
            window.Busy().End(wait);
    };
    m_captions = new MSubTitleDlg(outputs, std::move(captionHooks), &window);
    m_captions->hide();
    CaptionPanelModel &captions = m_captions->Model();
    captions.SetUploadChannel(&window.BitmapUploads());
    DeviceModel &model = window.Sync().Model();
    // The handlers ask the model each time whether a read is currently taking reports.
    m_captionReplies = std::make_unique<CaptionReplyHandlers>(window, outputs, captions,
                                                              [&model] { return model.ReadTakingReports(); });
    // What a read brought of a channel is shown once the read is put in place.
    connect(&model, &DeviceModel::captionSettingsReported, this,
            [&captions](int channel) { captions.OnSettingsReported(channel); });
    CaptionReplyHandlers &c = *m_captionReplies;
    window.AddReplyRoutes({
        {RPL_CAPTION_SETTINGS, As<_CAPTION_SETTING>([&c](const _CAPTION_SETTING &v) { c.OnReplyCaptionSettings(v); })},
        {RPL_CAPTION_CHANNEL, As<RawReply32>([&c](const RawReply32 &v) { c.OnReplyCaptionChannel(v); })},
    });
    // Status values from bitmap upload replies are forwarded unchanged to the caption model.
    window.UploadReplies().SetCaptionStateListener([&captions](int status) { captions.OnCaptionState(status); });
    auto *captionTexts =
        new RelabelOnShow(m_captions, [this] { m_captions->ApplyLanguage(); }, RelabelOnShow::Texts::Current);
    window.RegisterLanguageRelabel([this, captionTexts](bool) {
        m_captions->ApplyModelLanguage();
        captionTexts->Request();
    });
}

MainWindowOverlays::~MainWindowOverlays() = default;

// The menu must already exist. Two commands open the same background panel in different modes, and
// the third opens the caption panel.
void MainWindowOverlays::ConnectMenu()
{
    MainMenu &menu = m_window.Menu();
    // Both commands ask for the login first (the menu's rule).
    menu.Connect(MainMenu::kBackgroundSelection, [this] { m_panel->Open(BackgroundPanelModel::Mode::Selection); });
    menu.Connect(MainMenu::kBackgroundSetting, [this] { m_panel->Open(BackgroundPanelModel::Mode::Setting); });
    menu.Connect(MainMenu::kCaptionSetting, [this] { m_captions->Open(); });
}

} // namespace slate
