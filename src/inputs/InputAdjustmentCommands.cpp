/*
 * Builds the parameter blocks of the input adjustment frames. Most start from InputPortParams for
 * the input word and write their fields from byte 2 on. The 16-bit values go in through PutLe16.
 * The pan value is the exception and is written high byte first by hand.
 */
#include "inputs/InputAdjustmentCommands.h"

#include "inputs/InputSignalCommands.h"

namespace slate {

namespace {

constexpr std::uint8_t kVgaSet = 0;
constexpr std::uint8_t kUnused = 0x55;
constexpr std::uint8_t kTimingAdvanced = 0xFE;
constexpr std::uint8_t kPanBlock = 1;
constexpr std::uint8_t kPanWrite = 0;

} // namespace

CommandFrame::Params VgaSetParams(std::int32_t inputPort, const VgaValues &v)
{
    CommandFrame::Params p = InputPortParams(inputPort);
    // Byte 2 is the set form. VgaAutoParams sends only what InputPortParams fills in.
    p[2] = kVgaSet;
    // Only the phase's low byte is sent, so 260 would go out as 4.
    p[3] = std::uint8_t(v.phase & 0xFF);
    PutLe16(p, 4, v.clock);
    PutLe16(p, 6, v.hpos);
    PutLe16(p, 8, v.vpos);
    return p;
}

CommandFrame::Params VgaAutoParams(std::int32_t inputPort) { return InputPortParams(inputPort); }

CommandFrame::Params TimingSendParams(PortId input, const TimingValues &t, bool advanced)
{
    // The timing frame names the input by port index and card rather than by the input word, so it
    // starts from blank parameters.
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(PortIndexOf(input));
    p[1] = std::uint8_t(PortCardOf(input));
    p[2] = advanced ? kTimingAdvanced : kUnused;
    PutLe16(p, 3, t.width);
    PutLe16(p, 5, t.height);
    PutLe16(p, 7, t.refresh100);
    PutLe16(p, 9, t.gamma100);
    PutLe16(p, 11, t.htotal);
    PutLe16(p, 13, t.hsync);
    PutLe16(p, 15, t.vtotal);
    PutLe16(p, 17, t.vsync);
    return p;
}

CommandFrame::Params DpPanSetParams(std::int32_t inputPort, PanAxis axis, int value)
{
    CommandFrame::Params p = InputPortParams(inputPort);
    p[2] = kPanBlock;
    p[3] = kPanWrite;
    p[4] = std::uint8_t(axis);
    // High byte first, unlike PutLe16: -5 gives 0xFF then 0xFB.
    p[5] = std::uint8_t((value >> 8) & 0xFF);
    p[6] = std::uint8_t(value & 0xFF);
    return p;
}

CommandFrame::Params AdcCalibrateParams(std::int32_t inputPort) { return InputPortParams(inputPort); }

} // namespace slate
