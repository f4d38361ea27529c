/*
 * Checks a bitmap's headers against its file and turns its pixels into the byte stream the
 * processor takes. ReadBmpInfo reads up to kBmpHeadBytes from the start of the file, rewinds, and
 * passes those bytes and the file size to ParseBmpHeader, which returns a BmpInfo or reports a
 * BmpFault through the optional pointer. BmpRowStream then uses that BmpInfo. Read hands out bytes
 * across row boundaries and loads each row on first use. It seeks to the row's own position, so
 * bottom-up and top-down files both come out top row first.
 */
#include "overlays/BmpPicture.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace slate {

namespace {

// Little-endian; the caller keeps at + 3 inside b.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] | b[at + 1] << 8);
}

// Lets every check record its reason, when one was asked for, and return in a single line.
std::optional<BmpInfo> fail(BmpFault *fault, BmpFault why)
{
    if (fault)
        *fault = why;
    return std::nullopt;
}

// Compression codes of the bitmap format: uncompressed, and colour masks.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

} // namespace

std::optional<BmpInfo> ParseBmpHeader(std::span<const std::uint8_t> head, std::int64_t fileSize, BmpFault *fault)
{
    // Cleared first, so a bitmap that passes leaves None in *fault.
    if (fault)
        *fault = BmpFault::None;
    // 54 bytes are the 14-byte file header plus the 40-byte info header; the bytes read and the
    // file must both hold them.
    if (head.size() < 54 || fileSize < 54)
        return fail(fault, BmpFault::TooShort);
    if (head[0] != 'B' || head[1] != 'M')
        return fail(fault, BmpFault::NotBitmap);
    const std::uint32_t offBits = le32(head, 10);
    const std::uint32_t headerSize = le32(head, 14);
    if (headerSize < 40)
        return fail(fault, BmpFault::HeaderSize);
    // Read as signed, so a value with its top bit set turns negative and fails the size check.
    const std::int32_t width = std::int32_t(le32(head, 18));
    const std::int32_t rawHeight = std::int32_t(le32(head, 22));
    if (le16(head, 26) != 1)
        return fail(fault, BmpFault::Planes);
    const int bits = le16(head, 28);
    if (bits != 24 && bits != 32)
        return fail(fault, BmpFault::BitCount);
    const std::uint32_t compression = le32(head, 30);
    // The masks at bytes 54..65 are there only when head reached kBmpHeadBytes; a shorter head
    // fails as Compression.
    if (compression == kBitFields) {
        // Only the plain order: the first three bytes of a pixel are blue, green, red.
        if (bits != 32 || head.size() < kBmpHeadBytes || le32(head, 54) != 0x00FF0000u ||
            le32(head, 58) != 0x0000FF00u || le32(head, 62) != 0x000000FFu)
            return fail(fault, BmpFault::Compression);
    } else if (compression != kRgb) {
        return fail(fault, BmpFault::Compression);
    }
    // INT32_MIN has no positive counterpart; it is out of range anyway.
    const std::int64_t height = rawHeight < 0 ? -std::int64_t(rawHeight) : rawHeight;
    if (width < 1 || width > 65535 || height < 1 || height > 65535)
        return fail(fault, BmpFault::Size);

    BmpInfo info;
    info.width = width;
    info.height = int(height);
    // A negative stored height marks rows stored top row first.
    info.topDown = rawHeight < 0;
    info.bitsPerPixel = bits;
    info.pixelOffset = offBits;
    // Rows are padded to four bytes: width 3 at 24 bits gives (72 + 31) / 32 = 3 words, 12 bytes,
    // 9 of pixels and 3 of padding.
    info.rowStride = ((std::int64_t(width) * bits + 31) / 32) * 4;
    // With a 40-byte info header and bit fields, the 12 mask bytes follow the header, so pixels
    // cannot start before byte 66. Larger headers hold the masks inside themselves.
    const std::int64_t headersEnd = 14 + std::int64_t(headerSize) + (compression == kBitFields && headerSize == 40 ? 12 : 0);
    // The rows are compared with the bytes left after pixelOffset, so nothing is added that could
    // overflow; 65535 rows of at most 262140 bytes still fit in 64 bits.
    if (info.pixelOffset < headersEnd || info.pixelOffset > fileSize ||
        info.rowStride * info.height > fileSize - info.pixelOffset)
        return fail(fault, BmpFault::PixelsOutside);
    return info;
}

std::optional<BmpInfo> ReadBmpInfo(QIODevice &file, BmpFault *fault)
{
    // A closed file, or one that cannot be rewound, is reported as TooShort.
    if (!file.isOpen() || !file.seek(0))
        return fail(fault, BmpFault::TooShort);
    std::uint8_t head[kBmpHeadBytes];
    // A short file gives fewer than 66 bytes; ParseBmpHeader then rejects anything under 54, or
    // bit fields without their masks.
    const qint64 n = file.read(reinterpret_cast<char *>(head), qint64(sizeof head));
    const std::int64_t size = file.size();
    file.seek(0);
    if (n < 0)
        return fail(fault, BmpFault::TooShort);
    return ParseBmpHeader(std::span<const std::uint8_t>(head, std::size_t(n)), size, fault);
}

// fileRow_ holds one stored row, padding included; row_bytes_ holds width * 3 stream bytes.
BmpRowStream::BmpRowStream(QIODevice &file, const BmpInfo &info)
    : file_(file), info_(info), fileRow_(std::size_t(info.rowStride)), row_bytes_(std::size_t(info.streamRowBytes()))
{
}

bool BmpRowStream::LoadRow()
{
    // Each row is found by seeking, so the order of rows in the file does not matter.
    if (!file_.seek(info_.rowPosition(row_)))
        return false;
    // A short read means the file ends before its stated rows.
    if (file_.read(reinterpret_cast<char *>(fileRow_.data()), qint64(fileRow_.size())) != qint64(fileRow_.size()))
        return false;
    const int step = info_.pixelBytes();
    // At 24 bits the first width * 3 stored bytes are already in stream form; copying only that
    // many drops the padding.
    if (step == 3) {
        std::memcpy(row_bytes_.data(), fileRow_.data(), row_bytes_.size());
    } else {
        const std::uint8_t *in = fileRow_.data();
        std::uint8_t *out = row_bytes_.data();
        // At 32 bits the first three bytes of each four are kept.
        for (int x = 0; x < info_.width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    rowLoaded_ = true;
    return true;
}

// Example: width 500 makes 1500-byte rows. With max 1344, the first call loads row 0 and takes
// 1344 bytes. The next call takes the remaining 156, loads row 1 and takes 1188 of it.
bool BmpRowStream::Read(std::uint8_t *out, std::size_t max, std::size_t &got)
{
    got = 0;
    while (got < max && !AtEnd()) {
        // On failure, got and offset_ still count the bytes copied before it.
        if (!rowLoaded_ && !LoadRow())
            return false;
        const std::size_t take = std::min(max - got, row_bytes_.size() - rowPos_);
        std::memcpy(out + got, row_bytes_.data() + rowPos_, take);
        got += take;
        rowPos_ += take;
        offset_ += std::int64_t(take);
        // A finished row moves on at once, so AtEnd turns true right after the last byte and no
        // row past the end is loaded.
        if (rowPos_ == row_bytes_.size()) {
            ++row_;
            rowPos_ = 0;
            rowLoaded_ = false;
        }
    }
    return true;
}

} // namespace slate
