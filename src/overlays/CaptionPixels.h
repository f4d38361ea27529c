#pragma once

#include "overlays/BmpPicture.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace slate {

inline constexpr int kCaptionMaxHeight = 128;
inline constexpr int kCaptionMinSize = 10;
// The processor's limit for the sum of the caption's width and its reserve.
inline constexpr int kCaptionWidthLimit = 21845;

// One caption pixel as the processor takes it: bits 7-6 alpha (0..3), then
// the top two bits of red, green and blue. colorRef is 0x00BBGGRR.
std::uint8_t CaptionPixelByte(std::uint32_t colorRef, int alpha);

// The typed text drawn in one line from the top-left corner (a line break is
// a character of that line), white on black, as 1-bit rows the way a mono
// bitmap file stores them: bottom row first, each padded to 4 bytes, the
// leftmost pixel in the top bit. Empty for a size outside 1..21845 x 1..128.
std::vector<std::uint8_t> RenderCaptionTextBits(const QString &text, const QFont &font, int width, int height);

// Each source byte gives eight pixels, its top bit first: a set bit the
// foreground byte, a clear bit the background byte. Padding bits of a row
// are pixels like the others: the processor takes the rows as stored.
std::vector<std::uint8_t> ConvertCaptionTextBits(std::span<const std::uint8_t> bits, std::uint8_t foreground,
                                                 std::uint8_t background);

// A picture chosen for the caption: its size and the pixel bytes as the file
// stores them (rows bottom-up for a positive height, with their padding).
struct CaptionPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 24 or 32
    std::vector<std::uint8_t> pixels;
};

// Why a caption picture cannot be used.
enum class CaptionPictureFault {
    None,
    CannotOpen,   // missing or unreadable
    NotBitmap,    // fails the bitmap checks (headers, sizes, rows inside the file)
    OverLimits,   // taller than 128 or wider than the limit given
};

// Reads and checks a picture file: the background pictures' checks, then
// height <= 128 and width <= maxWidth. The pixel bytes are read from the
// file's pixel offset, rows of width x bytes a pixel padded to 4, as many as
// the height says, never past the end of the file.
std::optional<CaptionPicture> ReadCaptionPicture(const QString &path, int maxWidth,
                                                 CaptionPictureFault *fault = nullptr);

// Groups of three (blue, green, red: alpha 3) or four (blue, green, red, and
// a fourth byte whose low two bits are the alpha) source bytes, one pixel
// each, consumed as one run from the start: row padding is consumed like
// pixel bytes, and bytes left over that do not fill a group are not sent.
std::vector<std::uint8_t> ConvertCaptionPicture(std::span<const std::uint8_t> pixels, int bitsPerPixel);

} // namespace slate
