/*
 * Builds and checks the fixed 15-byte board frames: Make writes the mark, the code and a 32-bit
 * value into a zeroed frame, and Parse accepts a reply only when length, mark and code all match.
 */
#include "shell/firmware/FirmwareFrame.h"

namespace slate {

namespace {
constexpr std::array<std::uint8_t, 4> kMark{0xFF, 0x01, 0x00, 0x00};
}

FirmwareFrame::Bytes FirmwareFrame::Make(std::uint8_t code, std::uint32_t value, ByteOrder order)
{
    Bytes frame{};
    for (std::size_t i = 0; i < kMark.size(); ++i)
        frame[i] = kMark[i];
    frame[6] = code;
    for (int i = 0; i < 4; ++i) {
        // Little order puts the low byte first: value 0x01020304 gives bytes 7-10 as 04 03 02 01,
        // while Big gives 01 02 03 04.
        const int shift = order == ByteOrder::Little ? 8 * i : 8 * (3 - i);
        frame[7 + std::size_t(i)] = std::uint8_t(value >> shift);
    }
    return frame;
}

std::optional<FirmwareFrame::Reply> FirmwareFrame::Parse(std::span<const std::uint8_t> received,
                                                         std::uint8_t expectedCode)
{
    if (received.size() != kSize)
        return std::nullopt;
    for (std::size_t i = 0; i < kMark.size(); ++i)
        if (received[i] != kMark[i])
            return std::nullopt;
    if (received[6] != expectedCode)
        return std::nullopt;
    return Reply{received[7], received[8]};
}

} // namespace slate
