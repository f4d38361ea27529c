#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace slate::sim {

// The processor's answers, one small function each.

// The state the simulated processor reports.
struct SimState {
    std::array<std::uint8_t, 6> mac{0x00, 0x1C, 0x5A, 0x10, 0x20, 0x30};
    std::array<std::uint8_t, 4> ip{127, 0, 0, 2};
    std::array<std::uint8_t, 19> deviceState{}; // acknowledgement bytes 13..31
};

using Answer = std::vector<std::uint8_t>;

// A built frame as the bytes the simulator sends.
Answer BytesOf(const CommandFrame &frame);

// 0x0400 for a queued frame: its checksum byte, its id, the device state.
Answer AckOf(const CommandFrame &frame, const SimState &state);
// 0x0400 for a package of any kind: its checksum byte and its byte 8.
Answer AckOfPackage(std::span<const std::uint8_t, LargePackage::kSize> package, const SimState &state);
// 0x0134 for a background chunk over TCP: accepted, with the chunk's offset.
Answer UploadStatusOf(std::span<const std::uint8_t, LargePackage::kSize> package);
// 0x012C for the device-state poll: the state's 19 bytes.
Answer DeviceStateOf(const SimState &state);
// A whole package as the host sends them (package, scene or caption kind).
bool IsSentPackage(std::span<const std::uint8_t> bytes);
// 0x8080 answer to a search request: MAC and address.
Answer SearchAnswerOf(const SimState &state);
// 0x8081: the processor asks where the host is.
Answer WhereIsHost(const SimState &state);

} // namespace slate::sim
