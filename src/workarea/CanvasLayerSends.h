#pragma once

#include <functional>

namespace slate {

class CFXSocket;
class InputTable;
class OutputTable;
class CPaintDlg;
class LayerTableCanvasList;

// Connects the canvas's layer list to the processor: layer windows (0x0100,
// none while a scene preview is shown) and restacks (0x0204) go out through
// the link, a restack renumbers the canvas items, and moved or sized windows
// keep the outputs' minimum slice by the program's input and output tables.
void ConnectCanvasLayerSends(LayerTableCanvasList &list, CPaintDlg &canvas, std::function<CFXSocket *()> link,
                             std::function<bool()> scenePreviewShown, const InputTable &inputs,
                             const OutputTable &outputs);

} // namespace slate
