/*
 * Builds the parameter bytes of the commands that carry one screen's output settings to the
 * processor. Each builder starts from CommandFrame::blankParams and writes the screen's fields at
 * fixed positions through the local little- and big-endian helpers. The format and adjust commands
 * carry the whole 16-bit outputPort, while edge blending and gamma split it into a seven-bit port
 * index and a four-bit card.
 */
#include "device/protocol/OutputSettingsCommands.h"

namespace slate {
namespace {

void PutLe16(CommandFrame::Params &p, std::size_t at, std::uint32_t value)
{
    p[at] = std::uint8_t(value);
    p[at + 1] = std::uint8_t(value >> 8);
}

// Low half first: 0x12345678 is written as the bytes 78 56 34 12.
void PutLe32(CommandFrame::Params &p, std::size_t at, std::uint32_t value)
{
    PutLe16(p, at, value);
    PutLe16(p, at + 2, value >> 16);
}

void PutBe16(CommandFrame::Params &p, std::size_t at, std::uint16_t value)
{
    p[at] = std::uint8_t(value >> 8);
    p[at + 1] = std::uint8_t(value);
}

// outputPort keeps the port index in bits 0..6 and the card in bits 7..10: 0x285 gives index 5 and
// card 5.
std::uint8_t PortIndexOf(const _SCREEN_INFO &screen) { return std::uint8_t(screen.outputPort & 0x7F); }
std::uint8_t CardOf(const _SCREEN_INFO &screen) { return std::uint8_t((screen.outputPort >> 7) & 0x0F); }

} // namespace

CommandFrame::Params OutputFormatParams(const _SCREEN_INFO &s)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    PutLe16(p, 0, std::uint32_t(s.outputPort));
    p[2] = std::uint8_t(s.onOff);
    p[3] = std::uint8_t(s.resolutionIndex);
    PutLe16(p, 4, std::uint32_t(s.outputWidth));
    PutLe16(p, 6, std::uint32_t(s.outputHeight));
    PutLe16(p, 8, std::uint32_t(s.windowLeft));
    PutLe16(p, 10, std::uint32_t(s.windowTop));
    PutLe16(p, 12, std::uint32_t(s.windowWidth));
    PutLe16(p, 14, std::uint32_t(s.windowHeight));
    PutLe32(p, 16, std::uint32_t(s.mosaicLeft));
    PutLe32(p, 20, std::uint32_t(s.mosaicTop));
    PutLe16(p, 24, std::uint32_t(s.mosaicWidth));
    PutLe16(p, 26, std::uint32_t(s.mosaicHeight));
    return p;
}

CommandFrame::Params OutputAdjustParams(const _SCREEN_INFO &s, OutputAdjustKind kind)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 0;
    p[1] = 0;
    p[2] = std::uint8_t(kind);
    p[5] = 1;
    PutLe16(p, 6, std::uint32_t(s.outputPort));
    // Any kind other than Brightness sends the contrast value.
    PutLe16(p, 8, std::uint32_t(kind == OutputAdjustKind::Brightness ? s.brightness : s.contrast));
    return p;
}

CommandFrame::Params EdgeBlendingParams(const _SCREEN_INFO &s)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = PortIndexOf(s);
    p[1] = CardOf(s);
    std::uint8_t flags = 0;
    for (std::size_t z = 0; z < s.edgeBlend.size(); ++z) {
        const EdgeBlendSetting &zone = s.edgeBlend[z];
        // Zone z sets bit 2z when enabled and bit 2z+1 for its direction; zone 2 with both set
        // gives 0x30.
        if (zone.enable)
            flags |= std::uint8_t(1u << (2 * z));
        if (zone.direction)
            flags |= std::uint8_t(1u << (2 * z + 1));
        // Zones take six bytes each from byte 3: zone 0 at 3..8, zone 3 at 21..26, so none
        // overlaps the flags in byte 2.
        const std::size_t at = 3 + 6 * z;
        p[at] = zone.gammaCode;
        p[at + 1] = zone.userTable;
        PutBe16(p, at + 2, zone.start);
        PutBe16(p, at + 4, zone.width);
    }
    p[2] = flags;
    return p;
}

CommandFrame::Params GammaCurveParams(const _SCREEN_INFO &s)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    for (std::size_t t = 0; t < s.userTables.size(); ++t) {
        const UserTablePoints &table = s.userTables[t];
        // Each value is cut to its low byte; table t fills bytes 4t..4t+3, ahead of the port index
        // and card at 20 and 21.
        p[4 * t] = std::uint8_t(table.x1);
        p[4 * t + 1] = std::uint8_t(table.y1);
        p[4 * t + 2] = std::uint8_t(table.x2);
        p[4 * t + 3] = std::uint8_t(table.y2);
    }
    p[20] = PortIndexOf(s);
    p[21] = CardOf(s);
    return p;
}

CommandFrame::Params DataExchangeParams(std::uint8_t sub)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = sub;
    return p;
}

} // namespace slate
