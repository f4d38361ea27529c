#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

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

// A part of a slot's thumbnail: a data package (no frames inside) answering
// 0x0185 [0x0F]. Package bytes [8] 0x0F, [9] port index, [10] card, [11] slot,
// [14] part, [15] part count, [16..1357] the part's bytes.
struct SlotDataPart {
    static constexpr std::uint8_t kKind = 0x0F;
    static constexpr int kPartBytes = 1342;
    static constexpr int kMaxParts = 8;
    static constexpr int kSlots = 5;
    std::uint8_t portIndex = 0;
    std::uint8_t card = 0;
    std::uint8_t slot = 0;
    std::uint8_t part = 0;
    std::uint8_t count = 0;
    QByteArray data; // kPartBytes
    friend bool operator==(const SlotDataPart &, const SlotDataPart &) = default;
};

// The part carried by a checked data package; nothing unless the slot is below
// 5, the part below its count, the count at most 8 and the part inside the
// 10736 bytes a thumbnail keeps.
std::optional<SlotDataPart> DecodeSlotDataPart(std::span<const std::uint8_t> package);

} // namespace slate
