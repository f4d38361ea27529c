/*
 * Builds the datagram that starts a board's stream, and reads the big- and little-endian fields of
 * a received preview header.
 */
#include "workarea/preview/PreviewDatagram.h"

namespace slate {

std::array<std::uint8_t, 14> PreviewStartDatagram()
{
    return {0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

bool HasPreviewMagic(std::span<const std::uint8_t> d)
{
    return d.size() >= 4 && d[0] == 0xFF && d[1] == 0x01 && d[2] == 0x00 && d[3] == 0x00;
}

std::optional<PreviewHeader> ParsePreviewHeader(std::span<const std::uint8_t> d)
{
    if (d.size() < std::size_t(kPreviewHeaderSize) || !HasPreviewMagic(d))
        return std::nullopt;
    // Overlapping fields are all filled, and the type decides which one applies: byte 7 is
    // packetCount's high byte for 'b' but confirmMode for 'i'.
    PreviewHeader h;
    h.stream = d[5];
    h.type = d[6];
    h.packetCount = std::uint16_t(d[7] << 8 | d[8]);
    h.confirmMode = d[7];
    h.frameNumber = std::uint16_t(d[9] << 8 | d[10]);
    h.extra = std::uint32_t(d[11]) | std::uint32_t(d[12]) << 8 | std::uint32_t(d[13]) << 16 |
              std::uint32_t(d[14]) << 24;
    // Bytes 13 and 14 are read big-endian here, so bytes 01 02 give 258, while the same bytes are
    // the upper half of extra.
    h.packetIndex = std::uint16_t(d[13] << 8 | d[14]);
    return h;
}

} // namespace slate
