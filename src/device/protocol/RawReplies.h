#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace slate {

// A copy of the first N parameter bytes of a reply, for replies whose handler
// reads the bytes itself.
template <std::size_t N>
struct RawReply {
    std::array<std::uint8_t, N> bytes{};
    friend bool operator==(const RawReply &, const RawReply &) = default;
};

using RawReply32 = RawReply<32>; // layer groups, caption channel, matrix, cameras off
using RawReply20 = RawReply<20>; // device information
using RawReply18 = RawReply<18>; // network configuration

// A reply that carries one byte.
struct ByteReply {
    std::uint8_t value = 0;
    friend bool operator==(const ByteReply &, const ByteReply &) = default;
};

} // namespace slate
