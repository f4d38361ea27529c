#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace slate {

// 0x012C, and the device-state bytes an acknowledgement carries.
struct DeviceStateReply {
    std::int32_t backgroundLoading = 0; // bit 0 set while a background loads
    std::int32_t poweredUp = 0;
    std::array<std::int32_t, 3> fans{};
    std::array<std::int32_t, 4> time{};
    std::int32_t p17 = 0;
    std::int32_t deviceState = 0;
    friend bool operator==(const DeviceStateReply &, const DeviceStateReply &) = default;
};
inline constexpr std::size_t kDeviceStateBytes = 19;
// The record from 19 bytes laid out like the device-state reply's 0..18.
DeviceStateReply DeviceStateFromBytes(std::span<const std::uint8_t, kDeviceStateBytes> bytes);

// 0x010A
struct DeviceStatusReply {
    std::int32_t outputError = 0; // 255 error
    std::int32_t outputPort = 0;
    std::int32_t inputError = 0; // 255 error
    std::int32_t inputPort = 0;
    friend bool operator==(const DeviceStatusReply &, const DeviceStatusReply &) = default;
};

// 0x010B
struct TemperatureReply {
    std::int32_t temperature1 = 0;
    std::int32_t temperature2 = 0;
    std::int32_t alarmBits = 0; // bit 0 temperature alarm
    std::int32_t temperature3 = 0;
    std::int32_t temperature4 = 0;
    std::int32_t powerUpCheck = 0;
    friend bool operator==(const TemperatureReply &, const TemperatureReply &) = default;
};

// 0x0130 voltages and 0x0131 currents.
struct SupplyReply {
    std::int32_t port = 0; // LE16(0)
    std::int32_t value4 = 0; // P[4]
    std::uint16_t value5 = 0; // BE16(5)
    std::uint16_t value7 = 0; // BE16(7)
    std::uint8_t value3 = 0; // P[3]
    friend bool operator==(const SupplyReply &, const SupplyReply &) = default;
};

// 0x0139, by kind: 0 output slot, 1 input slot, 2 control board.
struct BoardVersionsReply {
    std::uint8_t kind = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    std::int32_t e = 0;
    std::uint8_t f = 0;
    std::int32_t g = 0;
    std::int32_t h = 0;
    QString text; // control board, at most 31 characters
    friend bool operator==(const BoardVersionsReply &, const BoardVersionsReply &) = default;
};

// 0x0102 when P[0] is 0: P[1]..P[31], the frame's checksum byte, then zeros.
struct IdleReply {
    std::array<std::int32_t, 72> values{};
    friend bool operator==(const IdleReply &, const IdleReply &) = default;
};

// 0x0105
struct DataExchangeReply {
    std::array<std::int32_t, 3> values{};
    friend bool operator==(const DataExchangeReply &, const DataExchangeReply &) = default;
};

// 0x0109
struct LoadBackgroundReply {
    std::int32_t value = 0;
    friend bool operator==(const LoadBackgroundReply &, const LoadBackgroundReply &) = default;
};

// 0x010E: the processor's preset mask.
struct PresetReply {
    std::uint16_t mask = 0;
    friend bool operator==(const PresetReply &, const PresetReply &) = default;
};

} // namespace slate
