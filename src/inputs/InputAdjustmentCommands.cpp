#include "inputs/InputAdjustmentCommands.h"

namespace slate {

namespace {

constexpr std::uint8_t kVgaSet = 0;
constexpr std::uint8_t kUnused = 0x55;
constexpr std::uint8_t kTimingAdvanced = 0xFE;
constexpr std::uint8_t kPanBlock = 1;
constexpr std::uint8_t kPanWrite = 0;

void Le16(CommandFrame::Params &p, std::size_t at, int value)
{
    p[at] = std::uint8_t(value & 0xFF);
    p[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

CommandFrame::Params PortParams(std::int32_t inputPort)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    Le16(p, 0, inputPort);
    return p;
}

} // namespace

CommandFrame::Params VgaSetParams(std::int32_t inputPort, const VgaValues &v)
{
    CommandFrame::Params p = PortParams(inputPort);
    p[2] = kVgaSet;
    p[3] = std::uint8_t(v.phase & 0xFF);
    Le16(p, 4, v.clock);
    Le16(p, 6, v.hpos);
    Le16(p, 8, v.vpos);
    return p;
}

CommandFrame::Params VgaAutoParams(std::int32_t inputPort) { return PortParams(inputPort); }

CommandFrame::Params TimingSendParams(PortId input, const TimingValues &t, bool advanced)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(PortIndexOf(input));
    p[1] = std::uint8_t(PortCardOf(input));
    p[2] = advanced ? kTimingAdvanced : kUnused;
    Le16(p, 3, t.width);
    Le16(p, 5, t.height);
    Le16(p, 7, t.refresh100);
    Le16(p, 9, t.gamma100);
    Le16(p, 11, t.htotal);
    Le16(p, 13, t.hsync);
    Le16(p, 15, t.vtotal);
    Le16(p, 17, t.vsync);
    return p;
}

CommandFrame::Params DpPanSetParams(std::int32_t inputPort, PanAxis axis, int value)
{
    CommandFrame::Params p = PortParams(inputPort);
    p[2] = kPanBlock;
    p[3] = kPanWrite;
    p[4] = std::uint8_t(axis);
    p[5] = std::uint8_t((value >> 8) & 0xFF);
    p[6] = std::uint8_t(value & 0xFF);
    return p;
}

CommandFrame::Params AdcCalibrateParams(std::int32_t inputPort) { return PortParams(inputPort); }

} // namespace slate
