/*
 * Builds outgoing 39-byte frames, with start bytes, header, id low byte first, parameters and a
 * trailing checksum, and copies out incoming ones that pass isValid.
 */
#include "device/protocol/CommandFrame.h"

#include <algorithm>

namespace slate {

CommandFrame::Params CommandFrame::blankParams()
{
    Params params;
    params.fill(kUnusedParam);
    return params;
}

CommandFrame CommandFrame::build(std::uint16_t id, const Params &params, Header header)
{
    CommandFrame frame;
    auto &b = frame.bytes_;
    b[0] = kStart0;
    b[1] = kStart1;
    // Direct is 00 55 for frames sent without queueing; Ordinary is 28 00.
    if (header == Header::Direct) {
        b[2] = 0x00;
        b[3] = 0x55;
    } else {
        b[2] = 0x28;
        b[3] = 0x00;
    }
    b[4] = std::uint8_t(id & 0xFF);
    b[5] = std::uint8_t(id >> 8);
    std::copy(params.begin(), params.end(), b.begin() + kParamOffset);
    // Computed last, after bytes 3..37 are all in place.
    b[kChecksumOffset] = checksumOf(b);
    return frame;
}

CommandFrame CommandFrame::build(std::uint16_t id, std::span<const std::uint8_t> params, Header header)
{
    Params full = blankParams();
    // Given 5 bytes, 0..4 are copied and 5..31 stay 0x55; given 40, only the first 32 are used.
    std::copy_n(params.begin(), std::min(params.size(), full.size()), full.begin());
    return build(id, full, header);
}

std::optional<CommandFrame> CommandFrame::parse(std::span<const std::uint8_t> bytes)
{
    if (!isValid(bytes))
        return std::nullopt;
    CommandFrame frame;
    // Only the first 39 bytes are kept; anything after the frame is ignored.
    std::copy_n(bytes.begin(), kSize, frame.bytes_.begin());
    return frame;
}

} // namespace slate
