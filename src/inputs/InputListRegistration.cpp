#include "inputs/InputListRegistration.h"

#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputAreaRects.h"
#include "inputs/InputPanelsHolder.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "shell/COrrin_SlateDlg.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "device/files/LanguageFile.h"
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

// The layers of an input (and quarter) learn the part of the picture they show.
void RefreshLayersOfArea(COPInfoDlg &host, const InputTable &inputs, PortId input, int area)
{
    for (const LayerAreaRefresh &r : InputAreaRefreshes(inputs, input, area))
        host.PaintDlg()->RefreshLayersOfInput(r.source, r.full, r.part, r.quarter);
}

CIPInfoDlg *BuiltInputList(const COPInfoDlg &host)
{
    return qobject_cast<CIPInfoDlg *>(host.BuiltPanel(kPanelInputInfo));
}

// The model's reports: kept in the state always, shown by the list and its
// signal panel once they are built.
void ConnectToModel(COPInfoDlg &host, const InputTable &inputs, InputListState &state, DeviceModel &model)
{
    const auto list = [&host] { return BuiltInputList(host); };
    QObject::connect(&model, &DeviceModel::inputPortAdded, &host, [list](const _PORT_INFO &port) {
        if (CIPInfoDlg *panel = list())
            panel->LayoutInputCells(port);
    });
    QObject::connect(&model, &DeviceModel::inputPortsComplete, &host, [list] {
        if (CIPInfoDlg *panel = list())
            panel->update();
    });
    QObject::connect(&model, &DeviceModel::inputSignalChanged, &host, [list](const _SIGNAL_INFO &report) {
        if (CIPInfoDlg *panel = list())
            panel->RefreshInput(report);
    });
    QObject::connect(&model, &DeviceModel::inputTimingChanged, &host, [&host, &inputs, list](PortId input, int area) {
        RefreshLayersOfArea(host, inputs, input, area);
        if (CIPInfoDlg *panel = list())
            panel->SignalDlg()->OnInputTiming(input, area);
    });
    QObject::connect(&model, &DeviceModel::portIconsChanged, &host, [list] {
        if (CIPInfoDlg *panel = list())
            panel->update();
    });
    QObject::connect(&model, &DeviceModel::inputCellsCleared, &host, [list] {
        if (CIPInfoDlg *panel = list())
            panel->ClearCellRects();
    });
    // The output list's end clears the device data after the inputs were
    // reported; their cells come back from the table, which stays.
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &host, [list] {
        if (CIPInfoDlg *panel = list())
            panel->RelayoutCells();
    });
    QObject::connect(&model, &DeviceModel::vgaClockReceived, &host, [&state, list](const VgaClockReply &report) {
        state.Reports().Store(report);
        if (CIPInfoDlg *panel = list())
            panel->SignalDlg()->OnVgaReport(report);
    });
    QObject::connect(&model, &DeviceModel::vgaAdjustReceived, &host, [&state, list](const VgaAdjustReply &report) {
        state.Reports().Store(report);
        if (CIPInfoDlg *panel = list())
            panel->SignalDlg()->OnTimingReport(report);
    });
    QObject::connect(&model, &DeviceModel::edidReceived, &host, [&state, list](const EdidReply &report) {
        state.Reports().Store(report);
        if (CIPInfoDlg *panel = list())
            panel->SignalDlg()->OnPanReport(report);
    });
}

QWidget *BuildInputList(COPInfoDlg &host, AppServices &services, InputListState &state)
{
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
    // The sources panel's names follow the connector whether or not it was opened.
    hooks.refreshSourceTiles = [&host, &inputs = services.inputs()](const _PORT_INFO &port) {
        if (auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources)))
            sources->RebuildSourceTiles(port, true);
        else
            InputPanelsOf(host).Sources().OnPortRecord(port, inputs, true);
    };
    // Live previews are shown only by a built sources panel.
    hooks.refreshPreviews = [&host](PortId input) {
        if (auto *sources = qobject_cast<CShowSignalDlg *>(host.BuiltPanel(kPanelSources)))
            sources->RefreshPreviewRegions(input);
    };
    auto *panel = new CIPInfoDlg(services.inputs(), std::move(hooks), &host);
    panel->hide();
    CIPSIGNALINFODlg *signal = panel->SignalDlg();
    // What came before the panel was built.
    panel->RelayoutCells();
    if (!state.MatrixText().isEmpty())
        signal->AppendMatrixText(state.MatrixText());
    RelabelWhenShown(panel, &host, &COPInfoDlg::languageApplied, [panel] { panel->ApplyLanguage(); });
    // The signal panel also opens from the canvas, without the list; its
    // texts and their font follow the language when it is shown.
    const bool inMainWindow = qobject_cast<COrrin_SlateDlg *>(host.window()) != nullptr;
    if (inMainWindow)
        signal->ApplyLanguageFont(GetCurLanguage() == QLatin1String("English"));
    RelabelWhenShown(signal, &host, &COPInfoDlg::languageApplied, [signal, inMainWindow] {
        signal->ApplyLanguage();
        if (inMainWindow)
            signal->ApplyLanguageFont(GetCurLanguage() == QLatin1String("English"));
    }, RelabelOnShow::Texts::Current);
    QObject::connect(panel, &CIPInfoDlg::buttonStateChanged, &host,
                     [&host](bool released) { host.ReportPanelState(kPanelInputInfo, released); });
    return panel;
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
        InputListState &state = InputPanelsOf(host).List();
        // The canvas's "Input Setting" opens the list's signal panel.
        QObject::connect(host.PaintDlg(), &CPaintDlg::inputSettingRequested, &host, [&host](PortId input, int area) {
            if (auto *panel = qobject_cast<CIPInfoDlg *>(host.Panel(kPanelInputInfo)))
                panel->ShowInputSignal(input, area);
        });
        QObject::connect(&host.PaintDlg()->canvas(), &CPictureCtrl::sourceRectRequested, &host,
                         [&host, &inputs = services.inputs()](PortId input, int area) {
                             RefreshLayersOfArea(host, inputs, input, area);
                         });
        // The program's main window: its processor model and its matrix replies.
        if (auto *window = qobject_cast<COrrin_SlateDlg *>(host.window())) {
            ConnectToModel(host, services.inputs(), state, window->Sync().Model());
            QObject::connect(window, &COrrin_SlateDlg::matrixTextReceived, &host, [&host, &state](const QString &text) {
                state.AppendMatrixText(text);
                if (CIPInfoDlg *panel = BuiltInputList(host))
                    panel->SignalDlg()->AppendMatrixText(text);
            });
        }
        host.SetPanelBuilder(kPanelInputInfo,
                             [&host, &services, &state] { return BuildInputList(host, services, state); });
    });
}

} // namespace slate
