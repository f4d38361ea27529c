#pragma once

#include "device/protocol/CommandFrame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace slate::sim {

// Cuts whole frames and packages (any kind) out of the bytes the host sends
// on a stream (TCP, serial), as they arrive: one cut by the end of a read is
// kept for the next. Bytes that start neither are skipped.
class SentStream {
public:
    std::vector<std::vector<std::uint8_t>> Feed(std::span<const std::uint8_t> bytes);

private:
    std::vector<std::uint8_t> m_pending;
};

// The valid frames, and the whole packages, among units cut by a SentStream.
std::vector<CommandFrame> FramesAmong(const std::vector<std::vector<std::uint8_t>> &units);
std::vector<std::vector<std::uint8_t>> PackagesAmong(const std::vector<std::vector<std::uint8_t>> &units);

} // namespace slate::sim
