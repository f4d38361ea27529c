#pragma once

#include "workarea/preview/PreviewBoardTable.h"

#include <QString>

#include <functional>
#include <optional>

namespace slate {

class DeviceModel;
class InputTable;
class WorkAreaPreview;

// Where the board addresses come from: the processor's address and, once
// reported, its device information.
struct PreviewAddressSources {
    std::function<QString()> processorIp;
    std::function<std::optional<DeviceInfoTable>()> deviceInfo;
};

// Lets the live preview follow the device model: the board records of the
// processor's reports, and the reset of the model (boards released, or only
// decoding stopped).
void ConnectPreviewToModel(DeviceModel &model, WorkAreaPreview &preview, PreviewAddressSources sources);

// The preview's hooks as the program sets them: lines into the command log,
// questions as message boxes, the input table's ports.
void SetProgramPreviewHooks(WorkAreaPreview &preview, const InputTable &inputs, std::function<void()> endBusy);

} // namespace slate
