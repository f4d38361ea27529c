#include "workarea/CanvasLayerSends.h"

#include "device/link/CFXSocket.h"
#include "device/protocol/LayerWindowCommand.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CPaintDlg.h"
#include "workarea/LayerTableCanvasList.h"

namespace slate {

// Wires the list's callbacks to the link, the canvas and the slice tables.
void ConnectCanvasLayerSends(LayerTableCanvasList &list, CPaintDlg &canvas, std::function<CFXSocket *()> link,
                             std::function<bool()> scenePreviewShown, const InputTable &inputs,
                             const OutputTable &outputs)
{
    list.SetSender([link, scenePreviewShown](const _LAYER_INFO &layer) {
        // An empty scenePreviewShown counts as no preview shown.
        SendLayerWindow(link(), &layer, scenePreviewShown && scenePreviewShown());
    });
    list.SetCommandSender([link](std::uint16_t id, const CommandFrame::Params &params) {
        // A command with no socket is dropped.
        if (CFXSocket *socket = link())
            socket->SendCommand(id, params);
    });
    // canvas is captured by reference, so it must outlive the list's move listener.
    list.SetMoveListener([&canvas](int from, int to) { canvas.OnLayerRecordsMoved(from, to); });
    list.SetSliceTables(&inputs, &outputs);
}

} // namespace slate
