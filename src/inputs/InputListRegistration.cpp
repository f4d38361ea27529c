#include "inputs/InputListRegistration.h"

#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "inputs/CShowSignalDlg.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/WorkAreaPanelRegistry.h"
#include "controls/RelabelOnShow.h"

namespace slate {

namespace {

// Every open layer whose source is a four-area input is shown and sent again
// (the connector changed its name and picture).
void RefreshFourKLayers(COPInfoDlg &host)
{
    LayerList *layers = LayerListOf(&host);
    if (!layers)
        return;
    for (int id = 0; id < kLayerCount; ++id) {
        const _LAYER_INFO *layer = layers->canvasList().Layer(id);
        if (!layer || !layer->onOff || PortTypeMaskOf(layer->sourcePort()) != PortType::FourK)
            continue;
        layers->RefreshLayer(id);
        layers->canvasList().SendLayerWindow(*layer);
    }
}

void ConnectToModel(CIPInfoDlg &panel, DeviceModel &model)
{
    QObject::connect(&model, &DeviceModel::inputPortAdded, &panel, &CIPInfoDlg::LayoutInputCells);
    QObject::connect(&model, &DeviceModel::inputPortsComplete, &panel, qOverload<>(&QWidget::update));
    QObject::connect(&model, &DeviceModel::inputSignalChanged, &panel, &CIPInfoDlg::RefreshInput);
    QObject::connect(&model, &DeviceModel::inputTimingChanged, &panel, [&panel](PortId input, int area) {
        panel.GetInputAreaRect(input, area);
        panel.SignalDlg()->OnInputTiming(input, area);
    });
    QObject::connect(&model, &DeviceModel::portIconsChanged, &panel, qOverload<>(&QWidget::update));
    QObject::connect(&model, &DeviceModel::inputCellsCleared, &panel, &CIPInfoDlg::ClearCellRects);
    // The output list's end clears the device data after the inputs were
    // reported; their cells come back from the table, which stays.
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &panel, &CIPInfoDlg::RelayoutCells);
    QObject::connect(&model, &DeviceModel::vgaClockReceived, &panel, &CIPInfoDlg::OnVgaReport);
    QObject::connect(&model, &DeviceModel::vgaAdjustReceived, &panel, &CIPInfoDlg::OnTimingReport);
    QObject::connect(&model, &DeviceModel::edidReceived, &panel, &CIPInfoDlg::OnEdidReport);
}

} // namespace

void RegisterInputListPanel()
{
    // Once, however often the program's parts ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddWorkAreaPanelFactory([](COPInfoDlg &host, AppServices &services) {
        CIPInfoDlg::Hooks hooks;
        hooks.send = [&link = services.link()](std::uint16_t id, const CommandFrame::Params &params) {
            link.SendCommand(id, params);
        };
        hooks.refreshLayers = [&host](const LayerAreaRefresh &r) {
            host.PaintDlg()->RefreshLayersOfInput(r.source, r.full, r.part, r.quarter);
        };
        hooks.refreshFourKLayers = [&host] {
            RefreshFourKLayers(host);
            // The source lists name the inputs by their connector too.
            host.RefreshSourceLists();
        };
        // The sources panel is found when it is needed: it is made after the list.
        hooks.refreshSourceTiles = [&host](const _PORT_INFO &port) {
            if (auto *sources = qobject_cast<CShowSignalDlg *>(host.Panel(kPanelSources)))
                sources->RebuildSourceTiles(port, true);
        };
        hooks.refreshPreviews = [&host](PortId input) {
            if (auto *sources = qobject_cast<CShowSignalDlg *>(host.Panel(kPanelSources)))
                sources->RefreshPreviewRegions(input);
        };
        auto *panel = new CIPInfoDlg(services.inputs(), std::move(hooks), &host);
        panel->hide();
        RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
        // The signal panel also opens from the canvas, without the list.
        RelabelWhenShown(panel->SignalDlg(), &host, &COPInfoDlg::languageApplied,
                         [signal = panel->SignalDlg()] { signal->ApplyLanguage(); });
        QObject::connect(panel, &CIPInfoDlg::buttonStateChanged, &host,
                         [&host](bool released) { host.ReportPanelState(kPanelInputInfo, released); });
        QObject::connect(host.PaintDlg(), &CPaintDlg::inputSettingRequested, panel, &CIPInfoDlg::ShowInputSignal);
        QObject::connect(&host.PaintDlg()->canvas(), &CPictureCtrl::sourceRectRequested, panel,
                         &CIPInfoDlg::GetInputAreaRect);
        host.SetPanel(kPanelInputInfo, panel);
        // The program's main window: its processor model and its matrix replies.
        if (auto *window = qobject_cast<COrrin_SlateDlg *>(host.window())) {
            ConnectToModel(*panel, window->Sync().Model());
            QObject::connect(window, &COrrin_SlateDlg::matrixTextReceived, panel->SignalDlg(),
                             &CIPSIGNALINFODlg::AppendMatrixText);
            CIPSIGNALINFODlg *signal = panel->SignalDlg();
            window->RegisterLanguageRelabel([signal](bool english) { signal->ApplyLanguageFont(english); });
        }
    });
}

} // namespace slate
