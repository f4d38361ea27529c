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
    b[kChecksumOffset] = checksumOf(b);
    return frame;
}

CommandFrame CommandFrame::build(std::uint16_t id, std::span<const std::uint8_t> params, Header header)
{
    Params full = blankParams();
    std::copy_n(params.begin(), std::min(params.size(), full.size()), full.begin());
    return build(id, full, header);
}

std::uint8_t CommandFrame::checksumOf(std::span<const std::uint8_t, kSize> bytes)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 3; i < kChecksumOffset; ++i)
        sum = std::uint8_t(sum + bytes[i]);
    return sum;
}

bool CommandFrame::hasStart(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 2 && bytes[0] == kStart0 && bytes[1] == kStart1;
}

bool CommandFrame::isValid(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kSize || !hasStart(bytes))
        return false;
    auto frame = bytes.first<kSize>();
    return checksumOf(frame) == frame[kChecksumOffset];
}

std::optional<CommandFrame> CommandFrame::parse(std::span<const std::uint8_t> bytes)
{
    if (!isValid(bytes))
        return std::nullopt;
    CommandFrame frame;
    std::copy_n(bytes.begin(), kSize, frame.bytes_.begin());
    return frame;
}

} // namespace slate
