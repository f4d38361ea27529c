#pragma once

#include <cstdint>

namespace slate::platform {

// Three 4:2:0 planes with their pitches; the picture's size is w x h.
struct YuvPlanes {
    const std::uint8_t *y = nullptr;
    const std::uint8_t *u = nullptr;
    const std::uint8_t *v = nullptr;
    int yPitch = 0;
    int uvPitch = 0;
    int width = 0;
    int height = 0;
};

} // namespace slate::platform
