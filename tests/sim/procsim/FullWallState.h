#pragma once

#include "sim/procsim/ProcessorState.h"

namespace slate::sim {

// A processor with every slot used: 8 inputs (the last of four areas), 72
// outputs of which two are Ethernet outputs, a screen with blending, gamma
// and a logo on each of the others, 432 open layers and 8 layer groups.
ProcessorState FullWallState();

} // namespace slate::sim
