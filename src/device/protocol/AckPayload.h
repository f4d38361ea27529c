#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

namespace slate {

inline constexpr std::uint16_t RPL_ACK = 0x0400;

// Parameter bytes of the acknowledgement of a queued frame.
//   0      checksum byte of the frame acknowledged
//   1..2   a frame's id, low byte first; for a package byte 1 is its byte 8
//   13..31 device-state bytes, laid out like the device-state reply's 0..18
struct AckPayload {
    static constexpr std::size_t kDeviceStateOffset = 13;
    static constexpr std::size_t kDeviceStateSize = 19;

    std::uint8_t checksum = 0;
    std::uint8_t idLow = 0;
    std::uint8_t idHigh = 0;
    std::array<std::uint8_t, kDeviceStateSize> deviceState{};

    static AckPayload parse(std::span<const std::uint8_t, CommandFrame::kParamCount> params);

    bool acknowledges(const CommandFrame &frame) const
    {
        return checksum == frame.checksum() && (idLow | (idHigh << 8)) == frame.id();
    }
    // Byte 2 is not compared for packages.
    bool acknowledges(const LargePackage &package) const
    {
        return checksum == package.checksum() && idLow == package.bytes()[LargePackage::kHeaderOffset];
    }
};

} // namespace slate
