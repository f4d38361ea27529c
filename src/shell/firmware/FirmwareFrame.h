#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace slate {

// The 15-byte frame both kinds of network board speak on their firmware
// port: FF 01 00 00, two zero bytes, a code, a 32-bit value, four zero bytes.
namespace FirmwareCode {
inline constexpr std::uint8_t Start = 0x6D;          // FW_START: a package follows
inline constexpr std::uint8_t End = 0x6F;            // FW_END: the package is complete
inline constexpr std::uint8_t Confirm = 0x62;        // FW_CONFIRM: input board, after success
inline constexpr std::uint8_t Close = 0x61;          // FW_CLOSE: end of the exchange
inline constexpr std::uint8_t GetVersion = 0x70;     // FW_GET_VERSION
inline constexpr std::uint8_t Result = 0x60;         // FW_RESULT: byte 7 = 1 success
inline constexpr std::uint8_t Version = 0x70;        // FW_VERSION: input board
inline constexpr std::uint8_t VersionDisplay = 0x6E; // FW_VERSION_DISPLAY: display board
} // namespace FirmwareCode

class FirmwareFrame {
public:
    static constexpr std::size_t kSize = 15;
    using Bytes = std::array<std::uint8_t, kSize>;

    enum class ByteOrder { Little, Big };

    // A frame to a board; value goes to bytes 7-10 in the given order.
    static Bytes Make(std::uint8_t code, std::uint32_t value = 0, ByteOrder order = ByteOrder::Little);

    // A board's reply: taken only when exactly 15 bytes came, bytes 0-3 are
    // FF 01 00 00 and byte 6 is the expected code. Bytes 4, 5 and 9-14 are not
    // looked at.
    struct Reply {
        std::uint8_t value7 = 0; // result or major version
        std::uint8_t value8 = 0; // minor version
    };
    static std::optional<Reply> Parse(std::span<const std::uint8_t> received, std::uint8_t expectedCode);
};

} // namespace slate
