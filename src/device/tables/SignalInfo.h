#pragma once

#include "device/tables/PortId.h"

#include <cstdint>

namespace slate {

// The signal state of one input as last reported; names follow the keys of
// the project file's "SIGNALINFO-%d" sections. Levels are 0-255.
struct _SIGNAL_INFO {
    PortId id = 0;
    std::int32_t INPUTPORT = 0;
    std::int32_t SIGNALHACTIVE = 0;
    std::int32_t SIGNALVACTIVE = 0;
    std::int32_t CROPHS = 0;
    std::int32_t CROPVS = 0;
    std::int32_t CROPHACTIVE = 0;
    std::int32_t CROPVACTIVE = 0;
    std::int32_t BRIGHTNESS = 0;
    std::int32_t CONTRAST = 0;
    std::int32_t SATURATION = 0;
    std::int32_t SHARPNESS = 0;
    std::int32_t RED = 0;
    std::int32_t GREEN = 0;
    std::int32_t BLUE = 0;
    std::int32_t MATRIXCONNECT = 0;
    std::int32_t MATRIXOPID = 0;
    std::int32_t MATRIXIPID = 0;
    // The report's last byte; the matrix link command sends it after MATRIXCONNECT.
    std::uint32_t matrixValue = 0;
    std::int32_t CROPHORG = 0;
    std::int32_t CROPVORG = 0;
    std::int32_t CROPONOFF = 0;

    friend bool operator==(const _SIGNAL_INFO &, const _SIGNAL_INFO &) = default;
};

} // namespace slate
