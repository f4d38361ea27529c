/*
 * Connects the live preview to the device model's signals and fills the preview's hook table with
 * the program's command log, message boxes and input ports. Both functions only connect or store
 * callables. The work happens later, when the model emits a signal or the preview calls a hook.
 */
#include "shell/PreviewModelLinks.h"

#include "device/files/CommandLog.h"
#include "device/tables/InputTable.h"
#include "shell/MessageBoxes.h"
#include "shell/sync/DeviceModel.h"
#include "workarea/preview/WorkAreaPreview.h"

namespace slate {

void ConnectPreviewToModel(DeviceModel &model, WorkAreaPreview &preview, PreviewAddressSources sources)
{
    QObject::connect(&model, &DeviceModel::boardInfoReceived, &preview,
                     [&model, &preview, sources](const _BOARD_INFO &board) {
                         // Either source may be left empty. The preview then gets an empty address
                         // or no device information instead of a call through an empty function.
                         const QString ip = sources.processorIp ? sources.processorIp() : QString();
                         const auto info = sources.deviceInfo ? sources.deviceInfo() : std::nullopt;
                         preview.SetBoardInfo(board, model.poweredUpRead, ip, info);
                     });
    // True releases the boards. False only stops all decoding.
    QObject::connect(&model, &DeviceModel::previewBoardsReleased, &preview, [&preview](bool release) {
        if (release)
            preview.ReleaseBoards();
        else
            preview.StopAllDecode();
    });
}

void SetProgramPreviewHooks(WorkAreaPreview &preview, const InputTable &inputs, std::function<void()> endBusy)
{
    WorkAreaPreviewHooks hooks;
    hooks.log = [](const QString &line) { LogCommandText(line); };
    hooks.ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return ShowMessage(owner, text, caption, buttons);
    };
    hooks.endBusy = std::move(endBusy);
    // The lambda holds a reference to the table, so the table must outlive the preview's hooks.
    // Each call rebuilds the list and skips inputs that have no port.
    hooks.inputs = [&inputs] {
        std::vector<PortId> ports;
        for (const _INPUT_INFO &input : inputs.entries())
            if (input.port)
                ports.push_back(input.port->id);
        return ports;
    };
    preview.SetHooks(std::move(hooks));
}

} // namespace slate
