#pragma once

#include <cstdint>

namespace slate {

// A 16-bit port identifier as the processor sends it:
//   bits 0-6   port index on its card (shown as index + 1)
//   bits 7-10  card; for 4K inputs the quarter, for DP inputs on cards 0-3 the side
//   bits 11-14 port type
//   bit 15     not part of the identity
using PortId = std::uint16_t;

inline constexpr PortId kNoPort = 0xFFFF;
inline constexpr std::uint16_t kPortIndexMask = 0x007F;
inline constexpr std::uint16_t kPortCardMask = 0x0780;
inline constexpr std::uint16_t kPortTypeMask = 0x7800;
inline constexpr std::uint16_t kPortIdentityMask = 0x7FFF;

// Type field values (id & kPortTypeMask).
namespace PortType {
inline constexpr std::uint16_t Av = 0x0000;
inline constexpr std::uint16_t Vga = 0x0800;
inline constexpr std::uint16_t Dvi = 0x1000;
inline constexpr std::uint16_t Hdmi = 0x1800;
inline constexpr std::uint16_t Sdi = 0x2000;
inline constexpr std::uint16_t Dp = 0x2800;
inline constexpr std::uint16_t Ethernet = 0x3000;
inline constexpr std::uint16_t FourK = 0x6000;
inline constexpr std::uint16_t DpHalves = 0x6800;
// Output types.
inline constexpr std::uint16_t OutMultiPreview = 0x1000;
inline constexpr std::uint16_t OutEthernet = 0x1800;
inline constexpr std::uint16_t OutSdi = 0x3800;
inline constexpr std::uint16_t OutHdBaseT = 0x4000;
} // namespace PortType

constexpr int PortIndexOf(PortId id) { return id & kPortIndexMask; }
constexpr int PortCardOf(PortId id) { return (id >> 7) & 0xF; }
constexpr int PortTypeNumberOf(PortId id) { return (id >> 11) & 0xF; }
constexpr std::uint16_t PortTypeMaskOf(PortId id) { return id & kPortTypeMask; }

// Two ids name the same port when index, card and type agree.
constexpr bool SamePort(PortId a, PortId b) { return ((a ^ b) & kPortIdentityMask) == 0; }

// Bits 0-14 all set: no port, no source.
constexpr bool IsNoPort(PortId id) { return (id & kPortIdentityMask) == kPortIdentityMask; }

constexpr PortId MakePortId(int index, int card, std::uint16_t typeMask)
{
    return PortId((index & kPortIndexMask) | ((card & 0xF) << 7) | (typeMask & kPortTypeMask));
}

} // namespace slate
