#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/ScreenInfo.h"

namespace slate {

// Parameter bytes of the commands that carry a screen's settings to the
// processor. Unused bytes are 0x55.

// Which level an output-adjust command sets.
enum class OutputLevel : std::uint8_t { Brightness = 0, Contrast = 1 };

// 0x0159: the output format, window and mosaic rectangle; the PortId whole.
CommandFrame::Params OutputFormatParams(const _SCREEN_INFO &screen);
// 0x0150: one level of the screen's output, as stored in the record.
CommandFrame::Params OutputAdjustParams(const _SCREEN_INFO &screen, OutputLevel level);
// 0x0150 for every output at once: the level in bytes 6 and 7.
CommandFrame::Params OutputAdjustAllParams(OutputLevel level, int value);
// 0x0160: the time adjustment of one output, or of every output.
CommandFrame::Params TimeAdjustParams(PortId output, int time);
CommandFrame::Params TimeAdjustAllParams(int time);
// 0x0156: the four blending zones, starts and widths high byte first.
CommandFrame::Params EdgeBlendingParams(const _SCREEN_INFO &screen);
// 0x0157: the low bytes of the four user tables' control points.
CommandFrame::Params GammaCurveParams(const _SCREEN_INFO &screen);

} // namespace slate
