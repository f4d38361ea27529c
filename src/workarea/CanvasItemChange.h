#pragma once

#include "device/tables/LayerInfo.h"
#include "workarea/CCell.h"

namespace slate {

// The record a finished move, resize or growth reports to the canvas dialog:
// a copy, so it stays valid whatever happens to the item before it arrives.
struct CanvasItemChange {
    CellKey key;
    // Layers: id, source, window, on, border and its colour, the 4K area.
    _LAYER_INFO layer;
    // Screens: the new mosaic position.
    int mosaicLeft = 0;
    int mosaicTop = 0;

    bool isScreen() const { return key.screen; }
};

CanvasItemChange MakeItemChange(const CCell &cell);

} // namespace slate
