#pragma once

namespace slate {

class CSystemInfoDlg;
class CUpdateDlg;
class DeviceModel;

// Lets the firmware dialog and the status window follow the device model:
// slot lists reset and refilled as the ports are reported anew, version
// texts emptied with the device data.
void ConnectDialogsToModel(DeviceModel &model, CUpdateDlg &update, CSystemInfoDlg &status);

} // namespace slate
