#include "shell/WorkAreaModelLinks.h"

#include "shell/sync/DeviceModel.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

namespace slate {

void ConnectWorkAreaToModel(DeviceModel &model, COPInfoDlg &workArea)
{
    CPaintDlg *canvas = workArea.PaintDlg();
    QObject::connect(&model, &DeviceModel::inputPortAdded, &workArea, &COPInfoDlg::AddInputPort);
    QObject::connect(&model, &DeviceModel::outputPortAdded, &workArea, &COPInfoDlg::AddOutputPort);
    QObject::connect(&model, &DeviceModel::screenReported, canvas, &CPaintDlg::OnScreenAdded);
    QObject::connect(&model, &DeviceModel::layerWindowsRestored, canvas,
                     [canvas, &model] { canvas->RestoreLayerWindows(model.layers().records()); });
    QObject::connect(&model, &DeviceModel::allScreensDeleted, canvas, &CPaintDlg::DeleteAllScreens);
    QObject::connect(&model, &DeviceModel::viewModeCleared, &workArea, &COPInfoDlg::ResetViewMode);
    QObject::connect(&model, &DeviceModel::layerBlinkRequested, canvas,
                     [canvas](int layerId) { canvas->canvas().StartBlink(layerId); });
}

} // namespace slate
