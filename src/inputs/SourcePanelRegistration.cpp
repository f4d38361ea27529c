/*
 * Registers the sources panel with every work area and keeps its data flowing before and after the
 * panel exists. The host's port, clear and matrix reports go to the built CShowSignalDlg if there
 * is one, otherwise into the shared SourcePanelState. The panel itself is built lazily by the
 * builder set on the host. BuildSourcePanel hands it command sending, the message asker, the
 * canvas preview switch, the layer list and the peer hooks. It then applies the host's current
 * view mode and matrix button count and connects the signals that keep them current. A decoder
 * handover from the work-area preview can force the panel to be built.
 */
#include "inputs/SourcePanelRegistration.h"

#include "device/AppServices.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputPanelsHolder.h"
#include "inputs/MatrixInputLink.h"
#include "layers/CLayerDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "workarea/preview/WorkAreaPreview.h"
#include "controls/RelabelOnShow.h"

namespace slate {

namespace {

CShowSignalDlg *BuiltSources(const COPInfoDlg &host)
{
    // Null while the panel is not built yet; unlike host.Panel, this lookup does not build it.
    return qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources));
}

QWidget *BuildSourcePanel(COPInfoDlg &host, AppServices &services, SourcePanelState &state)
{
    auto *panel = new CShowSignalDlg(services.inputs(), state, &host);
    panel->hide();
    // The link is captured by reference, so the services must outlive the panel.
    panel->SetCommandSender([&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
        link.SendCommand(id, params);
    });
    if (host.Hooks().ask)
        panel->SetMessageAsker(host.Hooks().ask);
    CPictureCtrl *canvas = &host.PaintDlg()->canvas();
    panel->SetCanvasPreviewSwitch([canvas](PortId input, bool on) { canvas->ShowSourcePreview(input, on); });
    // Without a layer list panel, no layer source is highlighted and sourceMarkRequested is never
    // connected.
    if (auto *layers = qobject_cast<CLayerDlg *>(host.Panel(kPanelLayerList))) {
        panel->SetLayerList(layers);
        // The source of the layer selected before the panel was built.
        if (const _LAYER_INFO *layer = layers->canvasList().Layer(layers->SelectedLayer()))
            panel->HighlightSource(layer->sourcePort(), int(layer->area4k));
        QObject::connect(layers, &CLayerDlg::sourceMarkRequested, panel,
                         [panel](PortId source, int quarter, bool withLayer) {
                             // When withLayer is false the quarter is dropped and passed as
                             // nullopt.
                             panel->HighlightSource(source, withLayer ? std::optional(quarter) : std::nullopt);
                         });
    }
    // The matrix input buttons route through whatever set the work area's
    // matrix link (the outputs' matrix settings), and count as it counts.
    MatrixInputLink &matrix = MatrixInputLinkOf(host);
    SourcePanelPeers peers;
    // Only a built panel can be under the cursor.
    peers.ethernetInputHover = [&host](QPoint globalPoint) -> std::optional<Qt::CursorShape> {
        // The panel is looked up on each call, so a network inputs panel built later is still
        // found. Until then the hook returns nullopt and the cursor stays as it was.
        auto *ethernet = qobject_cast<CEthInputDlg *>(host.BuiltPanel(kPanelNetworkInputs));
        return ethernet ? ethernet->HoverCellHitTest(globalPoint) : std::nullopt;
    };
    peers.setMatrixInput = [&matrix](int index, int viewMode) { return matrix.SetMatrixInput(index, viewMode); };
    panel->SetPeers(std::move(peers));
    // The button count is set once now and then kept in step through buttonCountChanged.
    panel->SetMatrixInputCount(matrix.ButtonCount());
    QObject::connect(&matrix, &MatrixInputLink::buttonCountChanged, panel, &CShowSignalDlg::SetMatrixInputCount);
    // The same pattern applies here: the current view mode first, then its change signal.
    panel->SetViewMode(host.ViewMode());
    QObject::connect(&host, &COPInfoDlg::viewModeChanged, panel, &CShowSignalDlg::SetViewMode);
    QObject::connect(&host, &COPInfoDlg::inputSignalReported, panel, &CShowSignalDlg::UpdateSignalStatus);
    QObject::connect(&host, &COPInfoDlg::portIconsChanged, panel, [panel] {
        panel->UpdatePortIcons();
        panel->update();
    });
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
    QObject::connect(panel, &CShowSignalDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelSources, released); });
    // The previews are laid out last, after the view mode and every hook are set.
    panel->LayoutPreviews();
    return panel;
}

} // namespace

void RegisterSourcePanel()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    // The static flag makes repeated calls add the factory only once.
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        SourcePanelState &state = InputPanelsOf(host).Sources();
        InputTable &inputs = services.inputs();
        // The reports keep the names and the list in the state; a built panel
        // shows them.
        QObject::connect(&host, &COPInfoDlg::inputPortAdded, &host, [&host, &state, &inputs](const _PORT_INFO &record) {
            // Before the panel exists, records still reach the state, so names and the listed flag
            // are current at its first opening.
            if (CShowSignalDlg *panel = BuiltSources(host))
                panel->RebuildSourceTiles(record);
            else
                state.OnPortRecord(record, inputs);
        });
        QObject::connect(&host, &COPInfoDlg::sourceListsCleared, &host, [&host, &state] {
            if (CShowSignalDlg *panel = BuiltSources(host))
                panel->ClearSourceLists();
            else
                state.Clear();
        });
        QObject::connect(&host, &COPInfoDlg::matrixInputAvailable, &host, [&host, &state](bool available) {
            if (CShowSignalDlg *panel = BuiltSources(host))
                panel->EnableMatrixInput(available);
            else
                state.SetMatrixInputAvailable(available);
        });
        // Only the sources panel starts the decoders of the live previews
        // (the canvas's too): handed decoders build it.
        WorkAreaPreview *preview = &host.Preview();
        QObject::connect(preview, &WorkAreaPreview::decodeStreamsHanded, &host,
                         [&host](PreviewReceiver *players, bool previewMode) {
                             CShowSignalDlg *panel = BuiltSources(host);
                             // A handover with players builds the panel through host.Panel. A null
                             // handover to an unbuilt panel is dropped.
                             if (!panel && players)
                                 panel = qobject_cast<CShowSignalDlg *>(host.Panel(kPanelSources));
                             if (panel)
                                 panel->SetDecodeStreams(players, previewMode);
                         });
        QObject::connect(preview, &WorkAreaPreview::previewsClosed, &host, [&host] {
            if (CShowSignalDlg *panel = BuiltSources(host)) {
                panel->ClosePreviews();
                // After the previews close, the decoders are cleared and preview mode is turned
                // off.
                panel->SetDecodeStreams(nullptr, false);
            }
        });
        // The builder captures host, services and state by reference, so all three must outlive
        // it.
        host.SetPanelBuilder(kPanelSources,
                             [&host, &services, &state] { return BuildSourcePanel(host, services, state); });
    });
}

} // namespace slate
