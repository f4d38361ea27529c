/*
 * Builds outgoing 1360-byte packages and reads received ones. buildChunk and buildScene only pack
 * their arguments into the six header bytes; build then lays down the kind's magic, the header and
 * the data, sets the count to 0 and writes the sum last. parse keeps only bytes that pass isValid,
 * and frames walks the frames a received package counts.
 */
#include "device/protocol/LargePackage.h"

#include <algorithm>

namespace slate {

namespace {
const std::array<std::uint8_t, 8> kSceneMagic{0xD2, 0xE3, 0xF4, 0x05, 0x16, 0x27, 0x38, 0x49};
const std::array<std::uint8_t, 8> kCaptionMagic{0xD3, 0xE4, 0xF5, 0x06, 0x17, 0x28, 0x39, 0x4A};
} // namespace

const std::array<std::uint8_t, LargePackage::kMagicSize> &LargePackage::magic(LargePackageKind kind)
{
    switch (kind) {
    case LargePackageKind::Scene:
        return kSceneMagic;
    case LargePackageKind::Caption:
        return kCaptionMagic;
    case LargePackageKind::Package:
        break;
    }
    // The Package kind, and any value outside the named kinds, gets the package magic.
    return LargePackage::kPackageMagic;
}

LargePackage LargePackage::build(LargePackageKind kind, const std::array<std::uint8_t, 6> &header, Data data)
{
    LargePackage package;
    auto &b = package.bytes_;
    const auto &m = magic(kind);
    std::copy(m.begin(), m.end(), b.begin());
    std::copy(header.begin(), header.end(), b.begin() + kHeaderOffset);
    // Data beyond 1344 bytes is cut off. Shorter data leaves the rest of the area zero, as bytes_
    // starts zeroed.
    std::copy_n(data.begin(), std::min(data.size(), kDataSize), b.begin() + kDataOffset);
    b[kCountOffset] = 0;
    // The sum covers byte 1358, so it must be written after the count.
    b[kChecksumOffset] = checksumOf(b);
    return package;
}

LargePackage LargePackage::buildChunk(LargePackageKind kind, std::uint32_t offset, std::uint16_t length, Data data)
{
    // For example, offset 0x00012345 and length 0x0150 give the header 45 23 01 00 01 50.
    const std::array<std::uint8_t, 6> header{
        std::uint8_t(offset), std::uint8_t(offset >> 8), std::uint8_t(offset >> 16), std::uint8_t(offset >> 24),
        std::uint8_t(length >> 8), std::uint8_t(length)};
    return build(kind, header, data);
}

LargePackage LargePackage::buildScene(int cmdType, int a, int b, int c, int d, Data data)
{
    // With c = 0 the high bits of d and b share byte 10, one nibble each.
    const std::uint8_t byte10 = c != 0 ? std::uint8_t(c) : std::uint8_t(((d >> 8) << 4) | (b >> 8));
    const std::array<std::uint8_t, 6> header{
        std::uint8_t(cmdType), std::uint8_t(b), byte10, std::uint8_t(d),
        std::uint8_t(a >> 8), std::uint8_t(a)};
    return build(LargePackageKind::Scene, header, data);
}

std::optional<LargePackage> LargePackage::parse(std::span<const std::uint8_t> bytes)
{
    if (!isValid(bytes))
        return std::nullopt;
    LargePackage package;
    std::copy_n(bytes.begin(), kSize, package.bytes_.begin());
    return package;
}

std::vector<CommandFrame> LargePackage::frames() const
{
    // At most 34 frames are read, whatever the count byte says, so reads stay inside the data
    // area.
    const std::size_t count = std::min<std::size_t>(bytes_[kCountOffset], kMaxFrames);
    std::vector<CommandFrame> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto at = std::span<const std::uint8_t>(bytes_).subspan(kDataOffset + i * CommandFrame::kSize,
                                                                 CommandFrame::kSize);
        // A frame whose own sum fails is left out, so the result can hold fewer frames than the
        // count.
        if (auto frame = CommandFrame::parse(at))
            result.push_back(*frame);
    }
    return result;
}

} // namespace slate
