/*
 * Wires the device model's signals to the work area and its canvas, and keeps no state of its own.
 * Each connection uses the widget that the slot or lambda touches as its receiver or context, so
 * Qt drops the connection when that widget is destroyed. Connections also end when the model
 * itself, as sender, is destroyed.
 */
#include "shell/WorkAreaModelLinks.h"

#include "shell/sync/DeviceModel.h"
#include "workarea/LazyScreenPanel.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

namespace slate {

void ConnectWorkAreaToModel(DeviceModel &model, COPInfoDlg &workArea)
{
    CPaintDlg *canvas = workArea.PaintDlg();
    QObject::connect(&model, &DeviceModel::inputPortAdded, &workArea, &COPInfoDlg::AddInputPort);
    QObject::connect(&model, &DeviceModel::sourceListRefreshRequested, &workArea, &COPInfoDlg::RefreshSourceLists);
    QObject::connect(&model, &DeviceModel::outputPortAdded, &workArea, &COPInfoDlg::AddOutputPort);
    QObject::connect(&model, &DeviceModel::inputSignalChanged, &workArea, &COPInfoDlg::inputSignalReported);
    QObject::connect(&model, &DeviceModel::portIconsChanged, &workArea, &COPInfoDlg::portIconsChanged);
    QObject::connect(&model, &DeviceModel::sourceListsCleared, &workArea, &COPInfoDlg::sourceListsCleared);
    QObject::connect(&model, &DeviceModel::screenReported, canvas, &CPaintDlg::OnScreenAdded);
    // A reported screen's port is in use in the properties panel's list.
    QObject::connect(&model, &DeviceModel::screenReported, &workArea, [&workArea](const _SCREEN_INFO &screen) {
        workArea.ScreenProperties().MarkPortUsed(screen.outputPortId(), true);
    });
    // The model is captured by reference. The connection ends with the model as sender or the
    // canvas as context, so it never reads a destroyed model.
    QObject::connect(&model, &DeviceModel::layerWindowsRestored, canvas,
                     [canvas, &model] { canvas->RestoreLayerWindows(model.layers().records()); });
    QObject::connect(&model, &DeviceModel::allScreensDeleted, canvas, &CPaintDlg::DeleteAllScreens);
    QObject::connect(&model, &DeviceModel::viewModeCleared, &workArea, &COPInfoDlg::ResetViewMode);
    // The canvas is the context here too. The layer id is passed through unchanged.
    QObject::connect(&model, &DeviceModel::layerBlinkRequested, canvas,
                     [canvas](int layerId) { canvas->canvas().StartBlink(layerId); });
}

} // namespace slate
