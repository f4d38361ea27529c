#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/protocol/CommandFrame.h"

namespace slate {

enum class LargePackageKind { Package, Scene, Caption };

// The 1360-byte frame for picture chunks, scene data and, from the processor,
// groups of replies.
//   0..7      kind magic
//   8..13     header (by kind)
//   14..1357  1344 data bytes
//   1358      count of frames inside (received packages only; 0 when sent)
//   1359      8-bit sum of bytes 0..1358
class LargePackage {
public:
    static constexpr std::size_t kSize = 1360;
    static constexpr std::size_t kMagicSize = 8;
    static constexpr std::size_t kHeaderOffset = 8;
    static constexpr std::size_t kDataOffset = 14;
    static constexpr std::size_t kDataSize = 1344;
    static constexpr std::size_t kCountOffset = 1358;
    static constexpr std::size_t kChecksumOffset = 1359;
    static constexpr std::size_t kMaxFrames = 34; // 34 x 39 = 1326 of the 1344 data bytes

    using Bytes = std::array<std::uint8_t, kSize>;
    using Data = std::span<const std::uint8_t>;

    // The magic of the package kind.
    static constexpr std::array<std::uint8_t, kMagicSize> kPackageMagic{0xD1, 0xE2, 0xF3, 0x04,
                                                                        0x15, 0x26, 0x37, 0x48};

    static const std::array<std::uint8_t, kMagicSize> &magic(LargePackageKind kind);

    // A picture chunk (package or caption kind): offset low byte first, length high byte first.
    static LargePackage buildChunk(LargePackageKind kind, std::uint32_t offset, std::uint16_t length, Data data);
    // Scene data; a, b, c, d and cmdType are the scene command's arguments.
    static LargePackage buildScene(int cmdType, int a, int b, int c, int d, Data data);

    // The checks run for every byte a scan looks at, so they are inline.

    static std::uint8_t checksumOf(std::span<const std::uint8_t, kSize> bytes)
    {
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < kChecksumOffset; ++i)
            sum = std::uint8_t(sum + bytes[i]);
        return sum;
    }

    // True when the buffer starts with the magic of the package kind, the only
    // kind the processor sends.
    static bool hasPackageMagic(std::span<const std::uint8_t> bytes)
    {
        return bytes.size() >= kMagicSize && std::equal(kPackageMagic.begin(), kPackageMagic.end(), bytes.begin());
    }
    // True when the magic prefix seen so far matches the package kind, so a
    // stream reader knows to wait for more bytes.
    static bool couldBePackagePrefix(std::span<const std::uint8_t> bytes)
    {
        const std::size_t n = std::min(bytes.size(), kMagicSize);
        return n > 0 && std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(n), kPackageMagic.begin());
    }
    static bool isValid(std::span<const std::uint8_t> bytes)
    {
        if (bytes.size() < kSize || !hasPackageMagic(bytes))
            return false;
        const auto whole = bytes.first<kSize>();
        return checksumOf(whole) == whole[kChecksumOffset];
    }
    static std::optional<LargePackage> parse(std::span<const std::uint8_t> bytes);

    // The valid frames inside a received package: `count` consecutive frames
    // from the data area, at most 34; a frame whose own sum fails is skipped.
    std::vector<CommandFrame> frames() const;
    std::uint8_t frameCount() const { return bytes_[kCountOffset]; }

    std::uint8_t checksum() const { return bytes_[kChecksumOffset]; }
    const Bytes &bytes() const { return bytes_; }
    std::span<const std::uint8_t, 6> header() const
    {
        return std::span<const std::uint8_t, 6>(bytes_.data() + kHeaderOffset, 6);
    }

private:
    static LargePackage build(LargePackageKind kind, const std::array<std::uint8_t, 6> &header, Data data);
    Bytes bytes_{};
};

} // namespace slate
