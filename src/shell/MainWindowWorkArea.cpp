/*
 * Builds the main window's work area. It makes the COPInfoDlg host, fills its hooks from the
 * caller's Hooks and the state sync's write-back, and wires the canvas's command sends and layer
 * list to the services' link and tables. It then makes the navigation bar and the window placer,
 * and connects the device model's reports to the canvas, the tabs and the live preview. The
 * navigation bar opens at the window's first paint, through a pending flag and a painted flag. TCP
 * openings are counted in a shared counter while their results hop back to the host's thread, so a
 * link-down report does not release the connect button under an opening still in flight.
 */
#include "shell/MainWindowWorkArea.h"

#include "device/AppServices.h"
#include "device/link/CFXSocket.h"
#include "device/files/LanguageFile.h"
#include "device/link/ThreadHop.h"
#include "device/tables/TextTables.h"
#include "shell/MessageBoxes.h"
#include "shell/PreviewModelLinks.h"
#include "shell/ProjectFile.h"
#include "shell/WorkAreaModelLinks.h"
#include "shell/status/SystemStatus.h"
#include "shell/sync/StateSync.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/OverlapLimits.h"
#include "workarea/WindowPlacer.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QBackingStore>
#include <QTimer>

#include <utility>

namespace slate {

MainWindowWorkArea::MainWindowWorkArea(QWidget *window, const QRect &rect, AppServices &services, StateSync &sync,
                                       Hooks hooks)
    : m_services(services), m_host(new COPInfoDlg(services.outputs(), services.inputs(), window)),
      m_tcpHop(new ThreadHop(m_host))
{
    // The canvas rectangle starts at the origin with the host's size, because the canvas is drawn
    // in the host's own coordinates; Place keeps the two in step.
    m_host->setGeometry(rect);
    m_host->SetCanvasRect(QRect(QPoint(0, 0), rect.size()));
    WorkAreaHostHooks hostHooks;
    hostHooks.ask = [](QWidget *owner, const QString &text, const QString &caption,
                       QMessageBox::StandardButtons buttons) { return ShowMessage(owner, text, caption, buttons); };
    hostHooks.savePreviewState = hooks.saveProject;
    hostHooks.reloadProject = hooks.reloadProject;
    hostHooks.postBusy = hooks.postBusy;
    // The write-back is held by reference, so the StateSync must outlive the host. Output settings
    // go out only when the write-back does not refuse them for screen settings not yet reported.
    hostHooks.sendOutputSettings = [this, &writeBack = sync.WriteBack()] {
        if (!writeBack.RefusedForUnreportedSettings(WriteBackSequence::Written::ScreenSettings))
            m_host->PaintDlg()->DownloadOutputSettings();
    };
    hostHooks.ensureLogin = hooks.ensureLogin;
    hostHooks.connectTcp = [this](bool open) { OpenTcpLink(open); };
    hostHooks.bitmapUploads = hooks.bitmapUploads;
    // A pointer into the sync's model, so the model must outlive the host.
    hostHooks.groupMasks = &sync.Model().groupMasks;
    m_host->SetHooks(std::move(hostHooks));
    // The connect button sits in the bottom band, beside the view tabs.
    m_host->ButtonStrip()->setParent(window);
    m_host->ButtonStrip()->show();
    ConnectCanvasToServices(sync, hooks);
    CreateNavigationBar(window, hooks.ensureLogin);
    CreateWorkAreaPanels(*m_host, m_services);
    // The navigation bar must exist before this line, since the placer is handed it along with the
    // window, the menu bar and the host.
    m_placer = std::make_unique<WindowPlacer>(WindowPlacer::Parts{window, hooks.menuBar, m_host, m_navigation}, nullptr);

    // The read-back's reports reach the canvas, and the tabs follow them.
    ConnectWorkAreaToModel(sync.Model(), *m_host);
    // The host is the context object, so these connections end when the host is destroyed.
    QObject::connect(&sync.Model(), &DeviceModel::outputViewRequested, m_host, hooks.outputView);
    QObject::connect(&sync.Model(), &DeviceModel::layerViewRequested, m_host, hooks.layerView);

    WorkAreaPreview &preview = m_host->Preview();
    SetProgramPreviewHooks(preview, m_services.inputs(), hooks.previewStarted);
    PreviewAddressSources sources;
    // The peer address is read at each call, so the preview sees a later change of processor
    // address.
    sources.processorIp = [&link = m_services.link()] { return link.PeerIp(); };
    sources.deviceInfo = hooks.deviceInfo;
    ConnectPreviewToModel(sync.Model(), preview, std::move(sources));
}

// Defined here, not in the header, so the unique_ptr members are destroyed where
// LayerTableCanvasList and WindowPlacer are complete types.
MainWindowWorkArea::~MainWindowWorkArea() = default;

void MainWindowWorkArea::ConnectCanvasToServices(StateSync &sync, const Hooks &hooks)
{
    CPaintDlg *paint = m_host->PaintDlg();
    CFXSocket &link = m_services.link();
    // One sender shared by the canvas and the screen properties: both send straight through the
    // services' link, which is held by reference.
    const auto sendCommand = [&link](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    paint->SetCommandSender(sendCommand);
    paint->SetManyOutputsSource([] { return ManyOutputs(); });
    // The download's closing exchange waits for its queued frames; the
    // packaged form is an exchange the write-back answers.
    WriteBackSequence &writeBack = sync.WriteBack();
    // The sub-code is passed on as given, and the write-back sends the exchange once its queued
    // frames have settled.
    paint->SetExchangeOpener([&writeBack](std::uint8_t sub) { writeBack.SendExchangeWhenSettled(sub); });
    paint->SetProjectFileSource([] { return CurrentProjectFile(); });
    QObject::connect(paint, &CPaintDlg::outputSettingsRequested, m_host,
                     [&writeBack] { writeBack.SendOutputSettings(); });
    // This object owns the list; the paint dialog only gets a raw pointer to it, so it must not
    // outlive this object.
    m_canvasLayers = std::make_unique<LayerTableCanvasList>(m_services.layers());
    // The link is handed over through a getter, and whether the scene preview is active is read at
    // each send, not once here.
    ConnectCanvasLayerSends(*m_canvasLayers, *paint, [&link] { return &link; },
                            [host = m_host] { return host->ScenePreviewActive(); }, m_services.inputs(),
                            m_services.outputs());
    paint->SetLayerList(m_canvasLayers.get());
    QObject::connect(paint, &CPaintDlg::outputTabRequested, m_host, hooks.outputView);
    QObject::connect(paint, &CPaintDlg::layerTabRequested, m_host, hooks.layerView);
    QObject::connect(paint, &CPaintDlg::viewModeRequested, m_host, &COPInfoDlg::SetViewMode);
    // Blending and gamma changes of an existing screen go to the processor at once.
    m_host->ScreenProperties().SetCommandSender(sendCommand);
}

void MainWindowWorkArea::CreateNavigationBar(QWidget *window, std::function<bool()> ensureLogin)
{
    // The bar starts hidden and is shown only by OpenPendingNavigationBar. The connections below
    // use the bar as context, so they end with it.
    m_navigation = new CNavigationDlg(window);
    m_navigation->SetHost(m_host);
    m_navigation->SetLoginCheck(std::move(ensureLogin));
    m_navigation->hide();
    CNavigationDlg *bar = m_navigation;
    QObject::connect(m_host, &COPInfoDlg::networkInputsAvailable, bar,
                     [bar](bool on) { bar->SetButtonAvailable(kPanelNetworkInputs, on); });
    QObject::connect(m_host, &COPInfoDlg::multiPreviewAvailable, bar,
                     [bar](bool on) { bar->SetButtonAvailable(kPanelMultiPreview, on); });
    QObject::connect(m_host, &COPInfoDlg::panelButtonState, bar, &CNavigationDlg::SetButtonState);
}

void MainWindowWorkArea::OpenNavigationBarWithFirstPaint(QWidget *window)
{
    m_navigationPending = true;
    m_navigation->FitCaptionsAhead();
    // Deferred to the event loop's first turn. If the window is hidden or has painted already, no
    // paint will open the bar, so it opens here; otherwise WindowPainted opens it.
    QTimer::singleShot(0, window, [this, window] {
        if (!window->isVisible() || m_windowPainted)
            OpenPendingNavigationBar();
    });
}

void MainWindowWorkArea::WindowPainted()
{
    // std::exchange makes only the first paint count. Later paints do nothing, even if a bar
    // becomes pending afterwards.
    if (!std::exchange(m_windowPainted, true) && m_navigationPending)
        OpenPendingNavigationBar();
}

void MainWindowWorkArea::OpenPendingNavigationBar()
{
    // Clearing the flag as it is tested opens the bar at most once, whether the deferred call or
    // the first paint reaches here first.
    if (!std::exchange(m_navigationPending, false))
        return;
    // Placed once the main window is where it will be, so it lies over the work area.
    constexpr int kTopInDialogUnits = 100;
    // The host's top-left corner in screen coordinates, moved down 100 × 13 / 8 = 162 pixels.
    m_navigation->move(m_host->mapToGlobal(QPoint(0, kTopInDialogUnits * 13 / 8)));
    m_navigation->show();
    m_navigation->raise();
    // Its picture's memory made now, not at its first paint: that is a round
    // trip to the display server too (the main window's first paint is still
    // going on, see WindowPainted).
    if (QBackingStore *store = m_navigation->backingStore())
        store->resize(m_navigation->size());
}

void MainWindowWorkArea::Place(const QRect &rect, int buttonsLeft)
{
    // The strip sits 4 pixels below the rectangle's bottom edge: a rect ending at y 700 puts it at
    // y 704.
    m_host->ButtonStrip()->move(buttonsLeft, rect.bottom() + 4);
    m_host->setGeometry(rect);
    m_host->SetCanvasRect(QRect(QPoint(0, 0), rect.size()));
}

bool MainWindowWorkArea::IsPortLayerLimitExceeded(std::uint16_t portId) const
{
    // Checks the canvas model's current items; nothing is asked of the processor.
    return slate::IsPortLayerLimitExceeded(m_host->PaintDlg()->canvas().model().items(), portId);
}

void MainWindowWorkArea::OpenTcpLink(bool open, std::function<void(bool ok)> done)
{
    CFXSocket &link = m_services.link();
    // Closing touches neither the button, the counter nor done: the button is released later by
    // ShowTcpLinkState.
    if (!open) {
        link.CloseTcp();
        return;
    }
    // The result comes on a worker. The button shows what came of it (a link
    // already lost again shows released), and a processor that does not take
    // the link is told, not only a button let go.
    const QString address = link.PeerIp();
    const std::uint16_t port = link.Settings().tcpPort;
    // The counter goes up before the connect starts, so a link-down report that comes while the
    // connect is in flight leaves the button as it is.
    ++*m_tcpOpenings;
    link.ConnectTcp(address, port, kTcpConnectTimeoutMs,
                    [post = m_tcpHop->poster(), host = m_host, &link, openings = m_tcpOpenings, address, port,
                     hold = m_tcpResultHold, done = std::move(done)](bool ok) {
                        post([host, &link, openings, ok, address, port, hold, done] {
                            auto show = [host, &link, openings, ok, address, port, done] {
                                // The counter drops only when the result is shown, not when it
                                // arrives, so a held result still counts as in flight.
                                --*openings;
                                // Pressed only if the connect succeeded and the link is still up
                                // when shown, so a link lost meanwhile shows released.
                                host->SetConnectPressed(ok && link.IsTcpConnected());
                                if (!ok)
                                    ShowMessageLater(host->window(),
                                                     LoadLangString(u"IDS_TCP_NOT_ACCEPTED").arg(address).arg(port),
                                                     LoadLangString(u"IDS_TIPS"));
                                if (done)
                                    done(ok);
                            };
                            // Tests can delay the showing; without a hold the result shows at once
                            // on the host's thread.
                            if (hold)
                                hold(std::move(show));
                            else
                                show();
                        });
                    });
}

void MainWindowWorkArea::ShowTcpLinkState()
{
    // Released only when no opening is in flight and the TCP link is down: an opening shows its
    // own result when it lands.
    if (*m_tcpOpenings == 0 && !m_services.link().IsTcpConnected())
        m_host->SetConnectPressed(false);
}

} // namespace slate
