#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/PortId.h"
#include "workarea/EdgeRect.h"

#include <cstdint>

namespace slate {

struct _SIGNAL_INFO;

// The frames of the input signal panel; parameter bytes not named are 0x55.

// Parameter bytes naming the input by its source word (bytes 0-1, low byte first).
CommandFrame::Params InputPortParams(std::int32_t inputPort);
// A 16-bit value into two parameter bytes, low byte first.
void PutLe16(CommandFrame::Params &p, std::size_t at, int value);

// Values as the operator sees them and as the processor keeps them.
int BrightnessToLevel(int percent);  // 0..100 -> 0..255
int LevelToBrightness(int level);    // 0..255 -> 0..100
int ColourToLevel(int value);        // -100..100 -> 0..255, 128 neutral
int LevelToColour(int level);        // 0..255 -> -100..100; 191 shows as 49, not 50

enum class InputPictureSub : std::uint8_t { Set = 0, ResetCrop = 1, ResetLevels = 2 };

// 0x0104 sub-command 0: crop, signal size and levels of a record.
CommandFrame::Params InputPictureParams(const _SIGNAL_INFO &signal);
// 0x0104 sub-commands 1 and 2.
CommandFrame::Params InputPictureResetParams(std::int32_t inputPort, InputPictureSub sub);
// 0x0103: the input's signal report.
CommandFrame::Params InputSignalQueryParams(std::int32_t inputPort);
// 0x010C and 0x0114 asked for an input: [low, high, 0xFF].
CommandFrame::Params InputQueryParams(std::int32_t inputPort);
// 0x0180 asked for a DP input: [low, high, 1, 1].
CommandFrame::Params DpPanQueryParams(std::int32_t inputPort);
// 0x043A: one area's window inside its frame.
CommandFrame::Params LiveCropParams(std::int32_t inputPort, int area, const EdgeRect &window, int frameWidth,
                                    int frameHeight);
// 0x0439: the connector of a four-area input (DP when true).
CommandFrame::Params FourKSourceParams(PortId input, bool dp);
// 0x0133 "Set": the link of a matrix input to a matrix output.
CommandFrame::Params MatrixLinkParams(int inputFrom, int outputTo, int typeCode, int baudIndex);
// 0x0133 on a baud-rate change.
CommandFrame::Params MatrixBaudParams(int baudIndex);

} // namespace slate

namespace slate {
// 0x010C asked by the timing group's "Upload": [port index, card, 0xFF].
CommandFrame::Params TimingAskParams(PortId input);
} // namespace slate
