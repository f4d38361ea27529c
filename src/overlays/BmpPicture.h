#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QIODevice;

namespace slate {

// What makes a bitmap file unusable for an upload.
enum class BmpFault {
    None,
    TooShort,       // fewer bytes than the two headers
    NotBitmap,      // no "BM"
    HeaderSize,     // info header shorter than 40 bytes
    Planes,         // not one plane
    BitCount,       // neither 24 nor 32 bits per pixel
    Compression,    // compressed, or bit fields other than blue, green, red
    Size,           // width or height outside 1..65535
    PixelsOutside,  // the pixel rows do not lie within the file
};

// The facts of an uncompressed 24- or 32-bit bitmap that an upload needs.
struct BmpInfo {
    int width = 0;
    int height = 0;          // always positive
    bool topDown = false;    // rows stored top row first (negative height in the file)
    int bitsPerPixel = 0;    // 24 or 32
    std::int64_t pixelOffset = 0;
    std::int64_t rowStride = 0; // bytes of one stored row, padding included
    int pixelBytes() const { return bitsPerPixel / 8; }
    // Bytes of one transmitted row: three per pixel, no padding.
    std::int64_t streamRowBytes() const { return std::int64_t(width) * 3; }
    std::int64_t streamBytes() const { return streamRowBytes() * height; }
    // Where image row r (0 = top) starts in the file.
    std::int64_t rowPosition(int r) const
    {
        return pixelOffset + rowStride * std::int64_t(topDown ? r : height - 1 - r);
    }
};

// How many leading bytes of a file ParseBmpHeader looks at: both headers and
// the three colour masks that may follow a 40-byte info header.
inline constexpr std::size_t kBmpHeadBytes = 66;

// Checks a bitmap's headers against the file's size. head holds the first
// bytes of the file (up to kBmpHeadBytes). Nothing outside head is read.
std::optional<BmpInfo> ParseBmpHeader(std::span<const std::uint8_t> head, std::int64_t fileSize,
                                      BmpFault *fault = nullptr);

// Opens and checks a bitmap file; the file is left open at its start.
std::optional<BmpInfo> ReadBmpInfo(QIODevice &file, BmpFault *fault = nullptr);

// The picture as the processor takes it: image rows from the top, three bytes
// a pixel (blue, green, red) with no padding; of a 32-bit pixel the fourth
// byte is left out. Reads the file one row at a time.
class BmpRowStream {
public:
    BmpRowStream(QIODevice &file, const BmpInfo &info);

    // Appends up to `max` stream bytes to out; fewer only at the end of the
    // picture. False when the file could not be read (shorter than it said).
    bool Read(std::uint8_t *out, std::size_t max, std::size_t &got);
    bool AtEnd() const { return row_ >= info_.height; }
    // Image rows fully or partly taken so far (1 while the top row is read).
    int RowsStarted() const { return row_ + (rowPos_ > 0 ? 1 : 0); }
    int RowsDone() const { return row_; }
    std::int64_t Offset() const { return offset_; }

private:
    bool LoadRow();

    QIODevice &file_;
    BmpInfo info_;
    std::vector<std::uint8_t> fileRow_;
    std::vector<std::uint8_t> row_bytes_; // the current row in stream form
    bool rowLoaded_ = false;
    int row_ = 0;              // image row being taken, 0 = top
    std::size_t rowPos_ = 0;   // bytes of it already taken
    std::int64_t offset_ = 0;  // stream bytes taken
};

} // namespace slate
