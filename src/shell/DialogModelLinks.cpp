/*
 * Wires DeviceModel signals to the firmware dialog and the status window. A clearing of the device
 * data reaches three slots, which Qt calls in the order they are connected here.
 */
#include "shell/DialogModelLinks.h"

#include "shell/firmware/CUpdateDlg.h"
#include "shell/status/CSystemInfoDlg.h"
#include "shell/sync/DeviceModel.h"

namespace slate {

void ConnectDialogsToModel(DeviceModel &model, CUpdateDlg &update, CSystemInfoDlg &status)
{
    QObject::connect(&model, &DeviceModel::firmwareSlotListsReset, &update, &CUpdateDlg::ResetSlotLists);
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &update, &CUpdateDlg::FillOutputSlots);
    // The clearing emptied both lists; the inputs reported before it stay.
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &update, &CUpdateDlg::FillInputSlots);
    QObject::connect(&model, &DeviceModel::deviceDataCleared, &status, &CSystemInfoDlg::ClearVersionTexts);
    // The input slots also refill when the model reports its input ports complete.
    QObject::connect(&model, &DeviceModel::inputPortsComplete, &update, &CUpdateDlg::FillInputSlots);
}

} // namespace slate
