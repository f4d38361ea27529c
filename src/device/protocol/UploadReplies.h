#pragma once

#include <array>
#include <cstdint>

namespace slate {

// 0x0134
struct UploadStatusReply {
    std::int32_t offset = 0;
    std::int32_t status = 0;
    std::uint8_t value3 = 0; // P[3]
    friend bool operator==(const UploadStatusReply &, const UploadStatusReply &) = default;
};

// 0x0136: P[11], P[10], P[1], P[2].
struct EraseDoneReply {
    std::array<std::int32_t, 4> values{};
    friend bool operator==(const EraseDoneReply &, const EraseDoneReply &) = default;
};

// 0x0222: the acknowledged offset and the two bytes that came with it.
struct BitmapAckReply {
    std::int32_t offset = 0;
    std::uint8_t value0 = 0; // P[0]
    std::uint8_t value5 = 0; // P[5]
    friend bool operator==(const BitmapAckReply &, const BitmapAckReply &) = default;
};

// 0x0223
struct BitmapUploadReply {
    std::uint8_t value0 = 0; // P[0]
    std::uint8_t value1 = 0; // P[1]
    friend bool operator==(const BitmapUploadReply &, const BitmapUploadReply &) = default;
};

} // namespace slate
