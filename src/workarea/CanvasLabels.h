#pragma once

#include "device/tables/LayerInfo.h"
#include "device/tables/ScreenInfo.h"

#include <QString>

namespace slate {

class InputTable;

// "Layer-%d : Src.:%s" with the layer number + 1 and the source's input name
// ("N/A" when the input table is empty). With the ending, a four-area source
// adds " A".." D" for areas 1-4 and a two-half source with a wide signal adds
// " L" or " R" for half 0 or 1. The area comes from the record, never from
// the text.
QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs);

// The screen name, ":" and the output port name ("N/A" without outputs).
QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs);

} // namespace slate
