#pragma once

#include "device/tables/LayerInfo.h"

namespace slate {

class InputTable;
class OutputTable;

// Moves a layer window (never resizes it) so that each piece of it on every
// screen is at least the smallest slice the processor can scale, which grows
// with the layer's scaling of its source. Outputs are walked in table order
// and the minimum is rescaled by each screen it meets, so the order matters.
// True when some piece was found too small (moved or not); false when none
// was or the source is not in the input table. Screens whose output window
// is 0 wide or high are skipped.
bool AdjustLayerToOutputSlices(_LAYER_INFO &layer, const InputTable &inputs, const OutputTable &outputs);

} // namespace slate
