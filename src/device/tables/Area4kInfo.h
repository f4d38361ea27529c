#pragma once

#include <cstdint>

namespace slate {

inline constexpr int kAreasPer4kInput = 4;

// One quarter area of a 4K input: the window (W_Hs, W_Vs, W_Hactive x
// W_Vactive) inside a standard picture of W_Stand_Hact x W_Stand_Vact.
struct _AREA4K_INFO {
    std::uint8_t portIndex = 0;
    std::uint8_t areaNumber = 0; // 1-4 for A-D
    std::uint8_t sourceKind = 0; // 0 HDMI, non-zero DP
    std::uint16_t W_Hs = 0;
    std::uint16_t W_Vs = 0;
    std::uint16_t W_Hactive = 1920;
    std::uint16_t W_Vactive = 1080;
    std::uint16_t W_Stand_Hact = 3840;
    std::uint16_t W_Stand_Vact = 2160;

    friend bool operator==(const _AREA4K_INFO &, const _AREA4K_INFO &) = default;
};

} // namespace slate
