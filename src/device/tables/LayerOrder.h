#pragma once

#include "device/protocol/CommandIds.h"
#include "device/protocol/CommandFrame.h"

#include <cstdint>

namespace slate {

class LayerTable;


// [from low, from high, to low, to high, 0x55 x 28].
CommandFrame::Params MoveLayerOrderParams(int from, int to);

// Moves the record in slot `from` to slot `to`; the records in between shift
// one slot towards `from`, each with all its fields (canvas item included),
// then every slot's id becomes its index again. False, and nothing moved,
// when either slot is outside 0..431.
bool MoveLayerRecords(LayerTable &table, int from, int to);

// Where a layer id ends after that move: the moved layer follows to `to`,
// the ones in between shift by one, every other id (and -1) stays.
int LayerIdAfterMove(int id, int from, int to);

} // namespace slate
