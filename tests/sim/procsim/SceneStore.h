#pragma once

#include "device/protocol/LargePackage.h"
#include "sim/procsim/ProcessorState.h"

#include <optional>
#include <span>

namespace slate::sim {

// Takes one scene package into the state. The first package of a table
// replaces that table. Returns the table's kind once its last package has
// arrived (the processor then names it in its exchange reply).
std::optional<int> StoreScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package,
                                     ProcessorState &state);

} // namespace slate::sim
