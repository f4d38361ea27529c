#pragma once

#include <cstdint>

namespace slate {

inline constexpr int kCaptionChannelCount = 2; // 0 upper, 1 lower

// The settings of one caption channel.
struct _CAPTION_SETTING {
    std::uint16_t width = 0;
    std::uint16_t height = 0; // at most 128
    std::uint16_t hStart = 0;
    std::uint16_t vStart = 0;
    std::uint8_t direction = 0; // 0 left, 1 right
    std::uint8_t speed = 0; // 0 frozen, 1..15
    std::uint8_t on = 0;
    std::uint8_t backAlpha = 0; // 0 transparent .. 3 opaque
    std::uint8_t foreAlpha = 0;
    std::uint8_t channel = 0; // as the processor reported it
    std::uint32_t foreColor = 0; // COLORREF
    std::uint32_t backColor = 0; // COLORREF
    std::uint8_t flag = 0;

    friend bool operator==(const _CAPTION_SETTING &, const _CAPTION_SETTING &) = default;
};

} // namespace slate
