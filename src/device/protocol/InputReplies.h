#pragma once

#include "device/tables/PortId.h"

#include <QString>

#include <array>
#include <cstdint>

namespace slate {

// Inputs a port report may announce: the sources panel holds one tile per
// ordinary input and no more than 180 tiles.
inline constexpr int kMaxInputs = 180;

// 0x010C: the input's PortId, then nine VGA timing values.
struct VgaAdjustReply {
    std::array<std::int32_t, 10> values{};
    PortId inputPort() const { return PortId(values[0] & 0xFFFF); }
    friend bool operator==(const VgaAdjustReply &, const VgaAdjustReply &) = default;
};

// 0x0114
struct VgaClockReply {
    std::uint16_t value6 = 0; // LE16(6)
    std::uint16_t value8 = 0; // LE16(8)
    std::int32_t value3 = 0; // P[3]
    std::int32_t value4 = 0; // LE16(4)
    std::int32_t inputPort = 0; // LE16(0)
    std::int32_t value10 = 0; // LE16(10)
    friend bool operator==(const VgaClockReply &, const VgaClockReply &) = default;
};

// 0x0180
struct EdidReply {
    std::int32_t inputPort = 0;
    std::uint16_t value1 = 0; // BE16(5)
    std::uint16_t value2 = 0; // BE16(8)
    friend bool operator==(const EdidReply &, const EdidReply &) = default;
};

// 0x0133: the external matrix's answer, at most 32 characters.
struct MatrixTextReply {
    QString text;
    friend bool operator==(const MatrixTextReply &, const MatrixTextReply &) = default;
};

// 0x0171: an Ethernet input port's own address.
struct EthPortAddressReply {
    PortId portId = 0;
    std::array<std::uint8_t, 4> ip{};
    std::array<std::uint8_t, 4> mask{};
    friend bool operator==(const EthPortAddressReply &, const EthPortAddressReply &) = default;
};

inline constexpr int kEthPortTypeCells = 18;

// 0x0173: an Ethernet input port's picture layout.
struct EthPortTypeReply {
    PortId portId = 0;
    std::array<std::uint8_t, kEthPortTypeCells> cellCameras{}; // the first count are reported
    std::int32_t type = 0;
    std::int32_t count = 0; // at most kEthPortTypeCells
    friend bool operator==(const EthPortTypeReply &, const EthPortTypeReply &) = default;
};

inline constexpr int kEthStatusEntriesPerReply = 7;

// 0x0174, one per reported entry.
struct EthPortStatusReply {
    PortId portId = 0;
    std::uint8_t code = 0;
    std::uint8_t detail = 0;
    friend bool operator==(const EthPortStatusReply &, const EthPortStatusReply &) = default;
};

} // namespace slate
