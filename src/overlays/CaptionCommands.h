#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/CaptionSetting.h"
#include "device/tables/PortId.h"

#include <cstdint>
#include <vector>

namespace slate {

// What the bitmap of a full settings command is: 1 bit a pixel for text, 24
// or 32 for a picture, whose width goes with it.
struct CaptionBitmapFormat {
    std::uint8_t bitsPerPixel = 1;
    std::uint16_t pictureWidth = 0; // 0 in text mode
};

// 0x0220 of a channel's record (channel, switch, direction, speed, area,
// alphas and colours). The quick form (the switch, direction and speed
// lists) carries 1 in byte 7; the full form (Preview) carries 0 and the
// bitmap's format in bytes 20..22.
CommandFrame::Params CaptionQuickSettingsParams(const _CAPTION_SETTING &setting, std::uint8_t channel);
CommandFrame::Params CaptionFullSettingsParams(const _CAPTION_SETTING &setting, std::uint8_t channel,
                                               CaptionBitmapFormat format);

// One output that shows a channel, as 0x0221 carries it.
struct CaptionOutputEntry {
    PortId port = kNoPort;
    std::uint16_t position = 0;   // vertical position on that output
    std::uint16_t startOffset = 0; // the negated horizontal start (full send), else 0
};
inline constexpr int kCaptionEntriesPerFrame = 4;

// The 0x0221 frames of a channel's outputs, four entries a frame in order, the
// rest in a last frame; none for no entry. Entry slots past the last are
// 0x55, as every byte the frame does not name.
std::vector<CommandFrame::Params> CaptionChannelFrames(std::uint8_t channel,
                                                       const std::vector<CaptionOutputEntry> &entries);

// 0x0227: the channel's outputs start anew (Initialize).
CommandFrame::Params CaptionInitParams(std::uint8_t channel);

} // namespace slate
