/*
 * Builds the parameter block of each screen command from a _SCREEN_INFO or from given values. Each
 * builder starts from CommandFrame::blankParams and writes at fixed offsets, so unwritten bytes
 * keep the blank value. Most multi-byte values go low byte first; only the edge-blend start and
 * width go high byte first. Some commands carry outputPort whole, while the blending and gamma
 * commands split the port into index and card bytes.
 */
#include "device/protocol/ScreenCommands.h"

namespace slate {

namespace {

using Params = CommandFrame::Params;

// Keeps only the low 16 bits, so 0x12345 is written as 0x45 0x23.
void PutScreenLe16(Params &p, std::size_t at, std::uint32_t v)
{
    p[at] = std::uint8_t(v);
    p[at + 1] = std::uint8_t(v >> 8);
}

// Writes 0x01020304 as 04 03 02 01.
void PutScreenLe32(Params &p, std::size_t at, std::uint32_t v)
{
    PutScreenLe16(p, at, v);
    PutScreenLe16(p, at + 2, v >> 16);
}

void PutBe16(Params &p, std::size_t at, std::uint32_t v)
{
    p[at] = std::uint8_t(v >> 8);
    p[at + 1] = std::uint8_t(v);
}

} // namespace

Params OutputFormatParams(const _SCREEN_INFO &s)
{
    Params p = CommandFrame::blankParams();
    PutScreenLe16(p, 0, std::uint32_t(s.outputPort));
    p[2] = std::uint8_t(s.onOff);
    p[3] = std::uint8_t(s.resolutionIndex);
    PutScreenLe16(p, 4, std::uint32_t(s.outputWidth));
    PutScreenLe16(p, 6, std::uint32_t(s.outputHeight));
    PutScreenLe16(p, 8, std::uint32_t(s.windowLeft));
    PutScreenLe16(p, 10, std::uint32_t(s.windowTop));
    PutScreenLe16(p, 12, std::uint32_t(s.windowWidth));
    PutScreenLe16(p, 14, std::uint32_t(s.windowHeight));
    PutScreenLe32(p, 16, std::uint32_t(s.mosaicLeft));
    PutScreenLe32(p, 20, std::uint32_t(s.mosaicTop));
    PutScreenLe16(p, 24, std::uint32_t(s.mosaicWidth));
    PutScreenLe16(p, 26, std::uint32_t(s.mosaicHeight));
    return p;
}

Params OutputAdjustParams(const _SCREEN_INFO &s, OutputLevel level)
{
    Params p = CommandFrame::blankParams();
    p[0] = 0;
    p[1] = 0;
    p[2] = std::uint8_t(level);
    // Byte 5 is 1 for one output with its port at 6; OutputAdjustAllParams uses 2 and puts the
    // value where this one puts the port.
    p[5] = 1;
    PutScreenLe16(p, 6, std::uint32_t(s.outputPort));
    // Brightness reads brightness, and any other level reads contrast.
    PutScreenLe16(p, 8, std::uint32_t(level == OutputLevel::Brightness ? s.brightness : s.contrast));
    return p;
}

Params OutputAdjustAllParams(OutputLevel level, int value)
{
    Params p = CommandFrame::blankParams();
    p[0] = 0;
    p[1] = 0;
    p[2] = std::uint8_t(level);
    p[5] = 2;
    PutScreenLe16(p, 6, std::uint32_t(value));
    return p;
}

Params TimeAdjustParams(PortId output, int time)
{
    Params p = CommandFrame::blankParams();
    p[0] = 0;
    PutScreenLe16(p, 1, std::uint32_t(time));
    PutScreenLe16(p, 3, output);
    p[5] = 0;
    return p;
}

Params TimeAdjustAllParams(int time)
{
    Params p = CommandFrame::blankParams();
    p[0] = 0;
    PutScreenLe16(p, 1, std::uint32_t(time));
    // 0xFFFF stands where the single-output form has the port, and byte 5 is 1 instead of 0.
    p[3] = 0xFF;
    p[4] = 0xFF;
    p[5] = 1;
    return p;
}

Params EdgeBlendingParams(const _SCREEN_INFO &s)
{
    Params p = CommandFrame::blankParams();
    const PortId port = s.outputPortId();
    p[0] = std::uint8_t(PortIndexOf(port));
    p[1] = std::uint8_t(PortCardOf(port));
    // Zone j sets bit 2j when enabled and bit 2j+1 for its direction. For example, zone 0 enabled
    // plus zone 1 enabled with direction gives 0x0D; four zones fill all eight bits.
    std::uint8_t flags = 0;
    for (std::size_t j = 0; j < kEdgeBlendZoneCount; ++j) {
        const EdgeBlendSetting &zone = s.edgeBlend[j];
        if (zone.enable)
            flags |= std::uint8_t(1u << (2 * j));
        if (zone.direction)
            flags |= std::uint8_t(1u << (2 * j + 1));
        // The zone bytes start at 3, 9, 15 and 21 for the first four zones.
        const std::size_t at = 3 + 6 * j;
        p[at] = zone.gammaCode;
        p[at + 1] = zone.userTable;
        PutBe16(p, at + 2, zone.start);
        PutBe16(p, at + 4, zone.width);
    }
    p[2] = flags;
    return p;
}

Params GammaCurveParams(const _SCREEN_INFO &s)
{
    Params p = CommandFrame::blankParams();
    for (std::size_t t = 0; t < kUserGammaTableCount; ++t) {
        const UserTablePoints &points = s.userTables[t];
        // The tables fill bytes from 0 in steps of four, and the port follows at 20; bytes the
        // tables do not reach keep the blank value.
        p[4 * t + 0] = std::uint8_t(points.x1);
        p[4 * t + 1] = std::uint8_t(points.y1);
        p[4 * t + 2] = std::uint8_t(points.x2);
        p[4 * t + 3] = std::uint8_t(points.y2);
    }
    const PortId port = s.outputPortId();
    p[20] = std::uint8_t(PortIndexOf(port));
    p[21] = std::uint8_t(PortCardOf(port));
    return p;
}

} // namespace slate
