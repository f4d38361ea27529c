/*
 * Reads just enough of an H.264 sequence parameter set to learn the coded frame size, reference
 * frames, chroma format and bit depth, and checks every set in an Annex B stream against bounds.
 * SpsBitReader hands out bits with emulation prevention bytes dropped. The helpers read or skip
 * the optional fields in stream order, since each field's position depends on those before it.
 * H264SequenceSizesWithin finds each start code, takes the bytes up to the next one and passes
 * them to ReadH264SequenceSize, refusing the stream at the first set that can't be read or exceeds
 * a bound.
 */
#include "platform/H264SequenceSize.h"

#include <algorithm>

namespace slate::platform {

namespace {

// The NAL unit type, found in the low five bits of the header byte.
constexpr int kSequenceParameterSetType = 7;

// Bits of a NAL unit's payload, most significant first, with the emulation
// prevention bytes (the 3 of 00 00 03) left out. Reading past the end fails
// the read, never the bounds.
class SpsBitReader {
public:
    explicit SpsBitReader(std::span<const std::uint8_t> payload) : m_bytes(payload) {}

    bool Bit(std::uint32_t &bit)
    {
        if (m_bitsLeft == 0 && !NextByte())
            return false;
        --m_bitsLeft;
        // m_bitsLeft counts down from 8, so the top bit of each byte comes out first.
        bit = (m_current >> m_bitsLeft) & 1u;
        return true;
    }
    bool Bits(int count, std::uint32_t &value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            std::uint32_t bit = 0;
            if (!Bit(bit))
                return false;
            // Example: the bits 1, 0, 1 give 0b101 = 5.
            value = value << 1 | bit;
        }
        return true;
    }
    // ue(v): at most 31 leading zeros, so the value fits 32 bits.
    bool Unsigned(std::uint32_t &value)
    {
        int zeros = 0;
        for (std::uint32_t bit = 0;; ++zeros) {
            if (!Bit(bit))
                return false;
            if (bit)
                break;
            // The check runs after a zero is counted, so a 32nd leading zero fails the read.
            if (zeros == 31)
                return false;
        }
        std::uint32_t rest = 0;
        if (!Bits(zeros, rest))
            return false;
        // Example: the bits 00111 give zeros = 2 and rest = 0b11 = 3, so the value is 4 - 1 + 3 =
        // 6.
        value = std::uint32_t((std::uint64_t(1) << zeros) - 1 + rest);
        return true;
    }
    bool Signed(std::int64_t &value)
    {
        std::uint32_t code = 0;
        if (!Unsigned(code))
            return false;
        // The odd codes are positive and the even ones negative: 1 → 1, 2 → -1, 3 → 2, 4 → -2, 0 →
        // 0.
        value = code % 2 ? std::int64_t(code / 2) + 1 : -std::int64_t(code / 2);
        return true;
    }
    // ue(v) no larger than `max`.
    bool UnsignedUpTo(std::uint32_t max, std::uint32_t &value) { return Unsigned(value) && value <= max; }

private:
    bool NextByte()
    {
        if (m_next >= m_bytes.size())
            return false;
        std::uint8_t byte = m_bytes[m_next++];
        // After two zero bytes a 3 is skipped and the zero count restarts, so 00 00 03 01 reads as
        // 00 00 01. A 3 as the last byte fails the read.
        if (m_zeros >= 2 && byte == 3) {
            m_zeros = 0;
            if (m_next >= m_bytes.size())
                return false;
            byte = m_bytes[m_next++];
        }
        m_zeros = byte == 0 ? m_zeros + 1 : 0;
        m_current = byte;
        m_bitsLeft = 8;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_next = 0;
    int m_zeros = 0;
    std::uint32_t m_current = 0;
    int m_bitsLeft = 0;
};

// The profiles whose sets carry the chroma format, bit depths and scaling matrices.
bool SpsHasChromaFields(std::uint32_t profile)
{
    // Any other profile leaves the defaults of 4:2:0 and 8 bits.
    static constexpr std::uint32_t kProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    return std::find(std::begin(kProfiles), std::end(kProfiles), profile) != std::end(kProfiles);
}

bool SkipSpsScalingList(SpsBitReader &bits, int size)
{
    // Deltas are read only while next is nonzero. Once a delta brings next to 0, the remaining
    // entries repeat last and take no bits.
    std::int64_t last = 8, next = 8;
    for (int j = 0; j < size; ++j) {
        if (next != 0) {
            std::int64_t delta = 0;
            if (!bits.Signed(delta) || delta < -128 || delta > 127)
                return false;
            // Adding 256 keeps the sum from going negative before the modulo: last 8 and delta -10
            // give (8 - 10 + 256) % 256 = 254.
            next = (last + delta + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
    return true;
}

bool ReadSpsChromaFields(SpsBitReader &bits, H264SequenceSize &size)
{
    std::uint32_t chromaFormat = 0, separatePlanes = 0, lumaDepth = 0, chromaDepth = 0;
    if (!bits.UnsignedUpTo(3, chromaFormat))
        return false;
    // The separate colour plane flag is present only for 4:4:4.
    if (chromaFormat == 3 && !bits.Bit(separatePlanes))
        return false;
    if (!bits.UnsignedUpTo(6, lumaDepth) || !bits.UnsignedUpTo(6, chromaDepth)) // each less 8
        return false;
    size.chromaFormat = int(chromaFormat);
    // Example: luma 0 and chroma 2 give a depth of 10.
    size.bitDepth = 8 + int(std::max(lumaDepth, chromaDepth));
    std::uint32_t bypass = 0, matrices = 0;
    if (!bits.Bit(bypass) || !bits.Bit(matrices))
        return false;
    if (!matrices)
        return true;
    // The first six lists are 4x4 with 16 entries; the rest are 8x8 with 64 entries, two of them
    // or six for 4:4:4.
    const int lists = chromaFormat != 3 ? 8 : 12;
    for (int i = 0; i < lists; ++i) {
        std::uint32_t present = 0;
        if (!bits.Bit(present))
            return false;
        if (present && !SkipSpsScalingList(bits, i < 6 ? 16 : 64))
            return false;
    }
    return true;
}

bool SkipSpsPictureOrder(SpsBitReader &bits)
{
    std::uint32_t type = 0, value = 0;
    if (!bits.UnsignedUpTo(2, type))
        return false;
    if (type == 0)
        return bits.UnsignedUpTo(12, value); // log2 of the largest order count - 4
    if (type == 1) {
        std::int64_t offset = 0;
        std::uint32_t cycle = 0;
        // The flag, two signed offsets, then up to 255 cycle offsets, which are read only to get
        // past them.
        if (!bits.Bit(value) || !bits.Signed(offset) || !bits.Signed(offset) || !bits.UnsignedUpTo(255, cycle))
            return false;
        for (std::uint32_t i = 0; i < cycle; ++i)
            if (!bits.Signed(offset))
                return false;
    }
    return true;
}

} // namespace

std::optional<H264SequenceSize> ReadH264SequenceSize(std::span<const std::uint8_t> payload)
{
    SpsBitReader bits(payload);
    H264SequenceSize size;
    std::uint32_t profile = 0, constraints = 0, level = 0, id = 0;
    // Profile, constraint flags and level take 8 bits each, followed by the set's id.
    if (!bits.Bits(8, profile) || !bits.Bits(8, constraints) || !bits.Bits(8, level) || !bits.UnsignedUpTo(31, id))
        return std::nullopt;
    if (SpsHasChromaFields(profile) && !ReadSpsChromaFields(bits, size))
        return std::nullopt;
    std::uint32_t frameNumberBits = 0, references = 0, gaps = 0, widthInMbs = 0, heightInMapUnits = 0,
                  framesOnly = 0;
    if (!bits.UnsignedUpTo(12, frameNumberBits) || !SkipSpsPictureOrder(bits) || !bits.UnsignedUpTo(16, references) ||
        !bits.Bit(gaps) || !bits.Unsigned(widthInMbs) || !bits.Unsigned(heightInMapUnits) || !bits.Bit(framesOnly))
        return std::nullopt;
    // Sizes beyond what an int holds in pixels are out of range anyway.
    constexpr std::uint32_t kMostMacroblocks = 1u << 20;
    // This cap keeps the +1, the doubling and the later ×16 within an int.
    if (widthInMbs >= kMostMacroblocks || heightInMapUnits >= kMostMacroblocks)
        return std::nullopt;
    size.widthMacroblocks = int(widthInMbs) + 1;
    // Without the frames-only flag, map units are field pairs, so the height doubles. Example:
    // heightInMapUnits 67 with framesOnly gives 68 macroblocks, which is 1088 pixels.
    size.heightMacroblocks = (framesOnly ? 1 : 2) * (int(heightInMapUnits) + 1);
    size.referenceFrames = int(references);
    return size;
}

bool H264SequenceSizesWithin(std::span<const std::uint8_t> annexB, const H264SizeBounds &bounds)
{
    const std::size_t n = annexB.size();
    for (std::size_t i = 0; i + 3 < n; ++i) {
        if (annexB[i] != 0 || annexB[i + 1] != 0 || annexB[i + 2] != 1)
            continue;
        const std::size_t header = i + 3;
        // The loop's ++i resumes the scan at the header byte.
        i = header - 1;
        if ((annexB[header] & 0x1F) != kSequenceParameterSetType)
            continue;
        // The set ends at the next start code (or the zero bytes before it).
        std::size_t end = header + 1;
        // The scan stops at 00 00 00 or 00 00 01, so the zero byte that leads a four-byte start
        // code is left out of the set.
        while (end + 2 < n && !(annexB[end] == 0 && annexB[end + 1] == 0 && annexB[end + 2] <= 1))
            ++end;
        // With no later start code, the set runs to the end of the buffer, including the last two
        // bytes the scan never reached.
        if (end + 2 >= n)
            end = n;
        const auto size = ReadH264SequenceSize(annexB.subspan(header + 1, end - header - 1));
        if (!size)
            return false;
        // Zero reference frames count as one. Example with 1920 x 1088 bounds and 32768: 120 × 68
        // = 8160 macroblocks, times 4 is 32640, which passes, while 5 references fail.
        const std::int64_t frame = std::int64_t(size->widthMacroblocks) * size->heightMacroblocks;
        if (std::int64_t(size->widthMacroblocks) * 16 > bounds.maxWidth ||
            std::int64_t(size->heightMacroblocks) * 16 > bounds.maxHeight ||
            frame * std::max(size->referenceFrames, 1) > bounds.maxBufferMacroblocks ||
            size->chromaFormat > bounds.maxChromaFormat || size->bitDepth > bounds.maxBitDepth)
            return false;
    }
    return true;
}

} // namespace slate::platform
