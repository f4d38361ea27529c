#include "inputs/SourcePanelRegistration.h"

#include "device/AppServices.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/MatrixInputLink.h"
#include "layers/CLayerDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "workarea/preview/WorkAreaPreview.h"
#include "controls/RelabelOnShow.h"

#include <QPointer>

namespace slate {

void RegisterSourcePanel()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        auto *panel = new CShowSignalDlg(services.inputs(), &host);
        panel->hide();
        panel->SetCommandSender([&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
            link.SendCommand(id, params);
        });
        if (host.Hooks().ask)
            panel->SetMessageAsker(host.Hooks().ask);
        CPictureCtrl *canvas = &host.PaintDlg()->canvas();
        panel->SetCanvasPreviewSwitch([canvas](PortId input, bool on) { canvas->ShowSourcePreview(input, on); });
        if (auto *layers = qobject_cast<CLayerDlg *>(host.Panel(kPanelLayerList))) {
            panel->SetLayerList(layers);
            QObject::connect(layers, &CLayerDlg::sourceMarkRequested, panel,
                             [panel](PortId source, int quarter, bool withLayer) {
                                 panel->HighlightSource(source, withLayer ? std::optional(quarter) : std::nullopt);
                             });
        }
        // The matrix input buttons route through whatever set the work area's
        // matrix link (the outputs' matrix settings), and count as it counts.
        MatrixInputLink &matrix = MatrixInputLinkOf(host);
        SourcePanelPeers peers;
        // Only a built panel can be under the cursor.
        peers.ethernetInputHover = [&host](QPoint globalPoint) -> std::optional<Qt::CursorShape> {
            auto *ethernet = qobject_cast<CEthInputDlg *>(host.BuiltPanel(kPanelNetworkInputs));
            return ethernet ? ethernet->HoverCellHitTest(globalPoint) : std::nullopt;
        };
        peers.setMatrixInput = [&matrix](int index, int viewMode) { return matrix.SetMatrixInput(index, viewMode); };
        panel->SetPeers(std::move(peers));
        panel->SetMatrixInputCount(matrix.ButtonCount());
        QObject::connect(&matrix, &MatrixInputLink::buttonCountChanged, panel, &CShowSignalDlg::SetMatrixInputCount);
        panel->SetViewMode(host.ViewMode());
        QObject::connect(&host, &COPInfoDlg::viewModeChanged, panel, &CShowSignalDlg::SetViewMode);
        QObject::connect(&host, &COPInfoDlg::inputPortAdded, panel,
                         [panel](const _PORT_INFO &record) { panel->RebuildSourceTiles(record); });
        QObject::connect(&host, &COPInfoDlg::inputSignalReported, panel, &CShowSignalDlg::UpdateSignalStatus);
        QObject::connect(&host, &COPInfoDlg::portIconsChanged, panel, [panel] {
            panel->UpdatePortIcons();
            panel->update();
        });
        QObject::connect(&host, &COPInfoDlg::sourceListsCleared, panel, &CShowSignalDlg::ClearSourceLists);
        QObject::connect(&host, &COPInfoDlg::matrixInputAvailable, panel, &CShowSignalDlg::EnableMatrixInput);
        RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
        WorkAreaPreview *preview = &host.Preview();
        QObject::connect(preview, &WorkAreaPreview::decodeStreamsHanded, panel, &CShowSignalDlg::SetDecodeStreams);
        QObject::connect(preview, &WorkAreaPreview::previewsClosed, panel, [panel] {
            panel->ClosePreviews();
            panel->SetDecodeStreams(nullptr, false);
        });
        QObject::connect(panel, &CShowSignalDlg::buttonStateChanged, &host,
                         [&host](bool released) { host.ReportPanelState(kPanelSources, released); });
        panel->LayoutPreviews();
        host.SetPanel(kPanelSources, panel);
    });
}

} // namespace slate
