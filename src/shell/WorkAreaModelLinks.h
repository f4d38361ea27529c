#pragma once

namespace slate {

class COPInfoDlg;
class DeviceModel;

// Lets the work area follow the device model: port reports, reported screens,
// the layers a read-back restored, the reset of the model and the blink of a
// refused layer.
void ConnectWorkAreaToModel(DeviceModel &model, COPInfoDlg &workArea);

} // namespace slate
