#include "shell/PreviewModelLinks.h"

#include "shell/sync/DeviceModel.h"
#include "workarea/preview/WorkAreaPreview.h"

namespace slate {

void ConnectPreviewToModel(DeviceModel &model, WorkAreaPreview &preview, PreviewAddressSources sources)
{
    QObject::connect(&model, &DeviceModel::boardInfoReceived, &preview,
                     [&model, &preview, sources](const _BOARD_INFO &board) {
                         const QString ip = sources.processorIp ? sources.processorIp() : QString();
                         const auto info = sources.deviceInfo ? sources.deviceInfo() : std::nullopt;
                         preview.SetBoardInfo(board, model.poweredUpRead, ip, info);
                     });
    QObject::connect(&model, &DeviceModel::previewBoardsReleased, &preview, [&preview](bool release) {
        if (release)
            preview.ReleaseBoards();
        else
            preview.StopAllDecode();
    });
}

} // namespace slate
