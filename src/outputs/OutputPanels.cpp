#include "outputs/OutputPanels.h"

#include "device/AppServices.h"
#include "device/tables/OutputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "layers/CLayerDlg.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "outputs/CMPIPDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

#include <memory>
#include <optional>

namespace slate {

namespace {

// The multi-preview layout editor, joined to the sources panel (drops and
// clicks of tiles), the layer list (port labels) and the work area's views.
void AddMultiPreviewPanel(COPInfoDlg &host, AppServices &services)
{
    CMPIPDlg::Services hooks;
    hooks.send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    hooks.setMpipPort = [&host](PortId output, PortId source) {
        if (auto *layers = qobject_cast<CLayerDlg *>(host.Panel(kPanelLayerList)))
            layers->SetMpipPort(output, source);
    };
    hooks.enterPreviewView = [&host] { host.SetViewMode(kViewMultiPreview); };
    hooks.tell = [&host](QWidget *owner, const QString &text) {
        if (host.Hooks().ask && !text.isEmpty())
            host.Hooks().ask(owner, text, QString(), QMessageBox::Ok);
    };
    auto *panel = new CMPIPDlg(services.outputs(), services.inputs(), std::move(hooks), &host);
    panel->hide();
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
    QObject::connect(panel, &CMPIPDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelMultiPreview, released); });
    // Closing goes back to the view before, the sources panel's copy too.
    QObject::connect(panel, &CMPIPDlg::panelClosed, &host, [&host] {
        host.RestorePreviousViewMode();
        if (auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources)))
            sources->SetViewMode(host.ViewMode());
    });
    // The last output report: the host counted the multi-preview outputs.
    QObject::connect(&host, &COPInfoDlg::multiPreviewAvailable, panel,
                     [&host, panel](bool) { panel->SetPortCount(host.Counts().multiPreviewOutputs()); });
    // The sources panel is built at its first opening: joined then.
    const auto joinSources = [&host, panel] {
        auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources));
        if (!sources)
            return;
        SourcePanelPeers peers = sources->Peers();
        peers.multiPreviewDrop = [panel](const _PORT_INFO *port, QPoint globalPoint) {
            return panel->DropSource(port, globalPoint);
        };
        peers.multiPreviewInput = [panel](const _PORT_INFO &port) { panel->DropInput(port); };
        peers.multiPreviewSignalChanged = [panel](std::uint16_t) { panel->update(); };
        sources->SetPeers(std::move(peers));
    };
    joinSources();
    QObject::connect(&host, &COPInfoDlg::panelBuilt, panel, [joinSources](int type) {
        if (type == kPanelSources)
            joinSources();
    });
    panel->RelayoutControls();
    host.SetPanel(kPanelMultiPreview, panel);
}

QWidget *BuildOutputInfoPanel(COPInfoDlg &host, AppServices &services, std::optional<PortId> shown)
{
    CPaintDlg *canvas = host.PaintDlg();
    auto send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    auto *panel = new CLEDWndInfoDlg(services.outputs(), canvas, send, &host);
    panel->hide();
    // The canvas added, changed or selected a screen: the panel shows it.
    auto showPort = [panel, canvas](PortId port) {
        const _OUTPUT_INFO *output = canvas->Outputs().FindOutputByPortId(port);
        if (output && output->screen)
            panel->ShowOutput(&*output->screen);
    };
    if (shown)
        showPort(*shown);
    QObject::connect(canvas, &CPaintDlg::screenShown, panel, showPort);
    QObject::connect(canvas, &CPaintDlg::allScreensDeleted, panel, &CLEDWndInfoDlg::ClearSelection);
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
    QObject::connect(panel, &CLEDWndInfoDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelOutputInfo, released); });
    return panel;
}

} // namespace

void RegisterOutputPanels()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory(AddMultiPreviewPanel);
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        // The screen the canvas showed last, kept until the panel is built to show it.
        auto shown = std::make_shared<std::optional<PortId>>();
        CPaintDlg *canvas = host.PaintDlg();
        QObject::connect(canvas, &CPaintDlg::screenShown, &host, [shown](PortId port) { *shown = port; });
        QObject::connect(canvas, &CPaintDlg::allScreensDeleted, &host, [shown] { shown->reset(); });
        host.SetPanelBuilder(kPanelOutputInfo,
                             [&host, &services, shown] { return BuildOutputInfoPanel(host, services, *shown); });
    });
}

} // namespace slate
