#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/ScreenInfo.h"

#include <cstdint>

namespace slate {

// The commands that carry one screen's settings to its output.
inline constexpr std::uint16_t CMD_SET_OUTPUT_ADJUST = 0x0150;
inline constexpr std::uint16_t CMD_SET_EDGE_BLENDING = 0x0156;
inline constexpr std::uint16_t CMD_SET_GAMMA_CURVE = 0x0157;
inline constexpr std::uint16_t CMD_SET_OUTPUT_FORMAT = 0x0159;

// Byte 0 of the data-exchange command that closes or opens an output download.
inline constexpr std::uint8_t kExchangeOutputDownloadEnd = 1;
inline constexpr std::uint8_t kExchangeOutputSettings = 7;

// Byte 2 of 0x0150.
enum class OutputAdjustKind : std::uint8_t { Brightness = 0, Contrast = 1 };

// 0x0159: the output's format, its window and the screen's mosaic rectangle.
CommandFrame::Params OutputFormatParams(const _SCREEN_INFO &screen);
// 0x0150: the screen's brightness or contrast as stored, 0..255.
CommandFrame::Params OutputAdjustParams(const _SCREEN_INFO &screen, OutputAdjustKind kind);
// 0x0156: the four blending zones, starts and widths high byte first.
CommandFrame::Params EdgeBlendingParams(const _SCREEN_INFO &screen);
// 0x0157: the low bytes of the four user tables' control points.
CommandFrame::Params GammaCurveParams(const _SCREEN_INFO &screen);
// 0x0105 with byte 0 = sub and the rest unused.
CommandFrame::Params DataExchangeParams(std::uint8_t sub);

} // namespace slate
