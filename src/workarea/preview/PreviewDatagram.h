#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace slate {

// The boards' preview stream on UDP: a 15-byte header, then a piece of the
// frame's H.264 byte stream.
inline constexpr std::uint16_t kPreviewBoardPort = 8899;
inline constexpr int kPreviewDatagramMax = 1460;
inline constexpr int kPreviewHeaderSize = 15;
inline constexpr int kPreviewPayloadSize = kPreviewDatagramMax - kPreviewHeaderSize; // 1445
inline constexpr int kPreviewStreamsPerPair = 18; // two records of nine streams
// A frame of more packets is refused: a 16-bit count would otherwise ask for
// up to 94 MB per first packet. 1024 packets hold 1.4 MB, far above a preview picture.
inline constexpr int kPreviewMaxFramePackets = 1024;

inline constexpr std::uint8_t kPreviewTypeConfirm = 'i';
inline constexpr std::uint8_t kPreviewTypeFirst = 'b';
inline constexpr std::uint8_t kPreviewTypeNext = 'q';

// The datagram that asks a board to stream.
std::array<std::uint8_t, 14> PreviewStartDatagram();

// True when bytes 0-3 are FF 01 00 00.
bool HasPreviewMagic(std::span<const std::uint8_t> datagram);

// The header fields of a datagram with the magic and at least 15 bytes.
struct PreviewHeader {
    std::uint8_t stream = 0; // within the pair, 0-17
    std::uint8_t type = 0;
    std::uint16_t packetCount = 0; // 'b'
    std::uint8_t confirmMode = 0; // 'i': byte 7
    std::uint16_t frameNumber = 0; // 'b' and 'q'
    std::uint32_t extra = 0; // 'b', little-endian
    std::uint16_t packetIndex = 0; // 'q'
};
std::optional<PreviewHeader> ParsePreviewHeader(std::span<const std::uint8_t> datagram);

// An IPv4 address (host order) and port.
struct PreviewEndpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    friend bool operator==(const PreviewEndpoint &, const PreviewEndpoint &) = default;
};

} // namespace slate
