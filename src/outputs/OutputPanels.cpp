#include "outputs/OutputPanels.h"

#include "device/AppServices.h"
#include "device/tables/OutputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "outputs/CMPIPDlg.h"
#include "outputs/MpipEditorHolder.h"
#include "device/files/SettingsFile.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

#include <memory>
#include <optional>

namespace slate {

namespace {

CMPIPDlg *BuiltMultiPreviewPanel(const COPInfoDlg &host)
{
    return qobject_cast<CMPIPDlg *>(host.BuiltPanel(kPanelMultiPreview));
}

// The sources panel's drops and clicks of tiles reach the multi-preview editor.
void JoinSourcesToMultiPreview(COPInfoDlg &host, MpipEditorHolder &holder)
{
    auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources));
    if (!sources)
        return;
    SourcePanelPeers peers = sources->Peers();
    // Only a built panel is where a tile can be dropped.
    peers.multiPreviewDrop = [&host](const _PORT_INFO *port, QPoint globalPoint) {
        CMPIPDlg *panel = BuiltMultiPreviewPanel(host);
        return panel ? panel->DropSource(port, globalPoint) : 0;
    };
    peers.multiPreviewInput = [&holder](const _PORT_INFO &port) { holder.DropInput(port.id); };
    peers.multiPreviewSignalChanged = [&host](std::uint16_t) {
        if (CMPIPDlg *panel = BuiltMultiPreviewPanel(host))
            panel->update();
    };
    sources->SetPeers(std::move(peers));
}

QWidget *BuildMultiPreviewPanel(COPInfoDlg &host, AppServices &services, MpipEditorHolder &holder)
{
    CMPIPDlg::Services hooks;
    hooks.send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    hooks.setMpipPort = holder.Editor().GetHooks().setMpipPort;
    hooks.enterPreviewView = holder.Editor().GetHooks().enterPreviewView;
    hooks.tell = [&host](QWidget *owner, const QString &text) {
        if (host.Hooks().ask && !text.isEmpty())
            host.Hooks().ask(owner, text, QString(), QMessageBox::Ok);
    };
    MpipLayoutEditor::Hooks before = holder.Editor().GetHooks();
    auto *panel = new CMPIPDlg(holder.Editor(), services.outputs(), services.inputs(), std::move(hooks), &host);
    // The editor goes on without the panel's dialogs once the panel goes; a
    // holder that went first took this connection with it.
    QObject::connect(panel, &QObject::destroyed, &holder,
                     [&holder, before = std::move(before)] { holder.Editor().SetHooks(before); });
    panel->hide();
    // It labels itself as it is built.
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); },
                     RelabelOnShow::Texts::Current);
    QObject::connect(panel, &CMPIPDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelMultiPreview, released); });
    // Closing goes back to the view before, the sources panel's copy too.
    QObject::connect(panel, &CMPIPDlg::panelClosed, &host, [&host] {
        host.RestorePreviousViewMode();
        if (auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources)))
            sources->SetViewMode(host.ViewMode());
    });
    panel->RelayoutControls();
    return panel;
}

// The multi-preview layout editor lives with the work area from the start;
// its panel is built at the first opening, joined to the sources panel
// (drops and clicks of tiles), the layer list (port labels) and the work
// area's views.
void AddMultiPreviewEditor(COPInfoDlg &host, AppServices &services)
{
    MpipLayoutEditor::Hooks hooks;
    hooks.send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    };
    hooks.setMpipPort = [&host](PortId output, PortId source) {
        if (LayerList *layers = LayerListOf(&host))
            layers->SetMpipPort(output, source);
    };
    hooks.enterPreviewView = [&host] { host.SetViewMode(kViewMultiPreview); };
    hooks.tell = [&host](const QString &text) {
        if (host.Hooks().ask && !text.isEmpty())
            host.Hooks().ask(&host, text, QString(), QMessageBox::Ok);
    };
    hooks.overlapText = [] {
        return ByLanguage(QStringLiteral("Previews Have Overlapping!"), QStringLiteral("预监窗口重叠!"),
                          QStringLiteral("Окна просмотра перекрываются!"));
    };
    hooks.limitText = [] {
        return ByLanguage(QStringLiteral("Exceeded The Maximum Number Of Previews"), QStringLiteral("超过预监的最大画面数"),
                          QStringLiteral("Превышено наибольшее число окон просмотра"));
    };
    auto *holder = new MpipEditorHolder(services.outputs(), services.inputs(), std::move(hooks), host);
    // The last output report: the host counted the multi-preview outputs.
    QObject::connect(&host, &COPInfoDlg::multiPreviewAvailable, holder,
                     [&host, holder](bool) { holder->SetPortCount(host.Counts().multiPreviewOutputs()); });
    if (host.BuiltPanel(kPanelSources))
        JoinSourcesToMultiPreview(host, *holder);
    else
        QObject::connect(&host, &COPInfoDlg::panelBuilt, holder, [&host, holder](int type) {
            if (type == kPanelSources)
                JoinSourcesToMultiPreview(host, *holder);
        });
    host.SetPanelBuilder(kPanelMultiPreview,
                         [&host, &services, holder] { return BuildMultiPreviewPanel(host, services, *holder); });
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
    AddWorkAreaPanelFactory(AddMultiPreviewEditor);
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
