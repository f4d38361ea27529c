#pragma once

#include "device/tables/PortInfo.h"

#include <QPoint>

#include <functional>
#include <optional>

namespace slate {

// What the sources panel asks of panels built after it. The outputs folder
// fills these once its panels exist (the multi-preview layout and the external
// matrix routing), through CShowSignalDlg::SetPeers; an empty hook is a panel
// that is not there, and the panel goes on without it.
struct SourcePanelPeers {
    // The multi-preview layout takes a dropped source at a global point: 1
    // when one of its preview windows or output buttons took it, else 0. With
    // a null port it only sets the drag cursor. The port is the tile's
    // multi-preview payload (areas in the card bits, a second half in bit 10).
    std::function<int(const _PORT_INFO *port, QPoint globalPoint)> multiPreviewDrop;
    // A click on a tile in the multi-preview view: the selected preview window shows it.
    std::function<void(const _PORT_INFO &port)> multiPreviewInput;
    // An input's signal changed; the layout repaints the windows that show it
    // (INPUTPORT's low 16 bits, as its windows name their sources).
    std::function<void(std::uint16_t inputPort)> multiPreviewSignalChanged;
    // The Ethernet input panel's cursor during a drag at a global point; none
    // where that panel is not shown, and the cursor the others chose stays.
    // Where it has one, a drop goes to nobody.
    std::function<std::optional<Qt::CursorShape>(QPoint globalPoint)> ethernetInputHover;
    // The matrix settings route matrix input `index` (0-143) to the input of
    // the selection of `viewMode` (0 the selected layer's source, 5 the
    // selected multi-preview window's input) and send it; true when sent.
    // The routing shows its own messages.
    std::function<bool(int index, int viewMode)> setMatrixInput;
};

} // namespace slate
