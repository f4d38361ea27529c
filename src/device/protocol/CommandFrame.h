#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace slate {

// The 39-byte frame of every command and reply.
//   0..1  ED CB          start
//   2..3  28 00          header (00 55 for frames sent without queueing)
//   4..5  id, low byte first
//   6..37 32 parameter bytes, 0x55 where unused
//   38    8-bit sum of bytes 3..37
class CommandFrame {
public:
    static constexpr std::size_t kSize = 39;
    static constexpr std::size_t kParamCount = 32;
    static constexpr std::size_t kParamOffset = 6;
    static constexpr std::size_t kChecksumOffset = 38;
    static constexpr std::uint8_t kStart0 = 0xED;
    static constexpr std::uint8_t kStart1 = 0xCB;
    static constexpr std::uint8_t kUnusedParam = 0x55;

    enum class Header { Ordinary, Direct };

    using Bytes = std::array<std::uint8_t, kSize>;
    using Params = std::array<std::uint8_t, kParamCount>;

    // All 32 parameter bytes set to the "unused" filler.
    static Params blankParams();

    static CommandFrame build(std::uint16_t id, const Params &params, Header header = Header::Ordinary);
    // Fewer than 32 bytes are padded with 0x55; extra bytes are ignored.
    static CommandFrame build(std::uint16_t id, std::span<const std::uint8_t> params,
                              Header header = Header::Ordinary);

    // The checks run for every byte a scan looks at, so they are inline.

    // The sum of bytes 3..37 of a 39-byte buffer.
    static std::uint8_t checksumOf(std::span<const std::uint8_t, kSize> bytes)
    {
        std::uint8_t sum = 0;
        for (std::size_t i = 3; i < kChecksumOffset; ++i)
            sum = std::uint8_t(sum + bytes[i]);
        return sum;
    }

    // True when the buffer starts with ED CB (bytes 2 and 3 are not looked at).
    static bool hasStart(std::span<const std::uint8_t> bytes)
    {
        return bytes.size() >= 2 && bytes[0] == kStart0 && bytes[1] == kStart1;
    }
    // True when at least 39 bytes are there, they start with ED CB and the sum holds.
    static bool isValid(std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < kSize || !hasStart(bytes))
            return false;
        const auto frame = bytes.first<kSize>();
        return checksumOf(frame) == frame[kChecksumOffset];
    }
    // The frame at the front of the buffer when it is valid.
    static std::optional<CommandFrame> parse(std::span<const std::uint8_t> bytes);

    std::uint16_t id() const { return std::uint16_t(bytes_[4] | (bytes_[5] << 8)); }
    std::uint8_t checksum() const { return bytes_[kChecksumOffset]; }
    std::span<const std::uint8_t, kParamCount> params() const
    {
        return std::span<const std::uint8_t, kParamCount>(bytes_.data() + kParamOffset, kParamCount);
    }
    const Bytes &bytes() const { return bytes_; }
    bool isDirectHeader() const { return bytes_[2] == 0x00 && bytes_[3] == 0x55; }

    friend bool operator==(const CommandFrame &, const CommandFrame &) = default;

private:
    Bytes bytes_{};
};

} // namespace slate
