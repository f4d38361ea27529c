#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/PortId.h"

#include <array>
#include <cstdint>

namespace slate {

// The frames of the signal panel's adjustments; parameter bytes not named are 0x55.

// A VGA input's sampling: positions (signed), phase and clock.
struct VgaValues {
    int hpos = 0;
    int vpos = 0;
    int phase = 0;
    int clock = 0;
    friend bool operator==(const VgaValues &, const VgaValues &) = default;
};

// The timing a DVI, DP or 4K input offers its source. Refresh and gamma in
// hundredths.
struct TimingValues {
    int width = 0;
    int height = 0;
    int refresh100 = 0;
    int gamma100 = 0;
    int htotal = 0;
    int hsync = 0;
    int vtotal = 0;
    int vsync = 0;
    friend bool operator==(const TimingValues &, const TimingValues &) = default;
};

enum class PanAxis : std::uint8_t { Horizontal = 0x12, Vertical = 0x13 };

// 0x0115 with the four values.
CommandFrame::Params VgaSetParams(std::int32_t inputPort, const VgaValues &values);
// 0x0115 asking the processor to adjust itself.
CommandFrame::Params VgaAutoParams(std::int32_t inputPort);
// 0x010C with a timing: [index, card, 0xFE advanced / 0x55, values low byte first].
CommandFrame::Params TimingSendParams(PortId input, const TimingValues &timing, bool advanced);
// 0x0180 writing one pan value.
CommandFrame::Params DpPanSetParams(std::int32_t inputPort, PanAxis axis, int value);
// 0x0138.
CommandFrame::Params AdcCalibrateParams(std::int32_t inputPort);

} // namespace slate
