#pragma once

#include "device/tables/PortId.h"

#include <cstdint>

namespace slate {

// The last known brightness and contrast of one output (0-255 each).
struct _OUTPUT_ADJUST {
    std::uint16_t brightness = 0;
    std::uint16_t contrast = 0;
    PortId port = 0;

    friend bool operator==(const _OUTPUT_ADJUST &, const _OUTPUT_ADJUST &) = default;
};

} // namespace slate
