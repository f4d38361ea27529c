#pragma once

#include "workarea/CCell.h"

namespace slate {

// Layers an output shows at once, by the type bits of its PortId, as the
// canvas checks a layout: 0x0000 2, 0x0800 4, 0x2000 and 0x4000 6, 0x2800 12,
// any other 4.
int CanvasLayerLimit(PortId output);

// The same limit as the preset check counts it: type 0 2, type 1 4, type 5 12,
// every other type 4.
int PortLayerLimit(PortId output);

// True when some screen has more unhidden layers over it (non-empty
// intersection of the output rectangles) than its output allows.
bool IsOverlapLimitExceeded(const CellList &items);

// The same for the screens on one output port only (bit 15 ignored), with
// the preset check's limits.
bool IsPortLayerLimitExceeded(const CellList &items, PortId port);

} // namespace slate
