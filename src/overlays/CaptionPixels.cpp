/*
 * Turns caption content into the byte-per-pixel stream the processor takes. Text is rendered into
 * 1-bit rows, and each bit then becomes a foreground or a background byte. A 24- or 32-bit picture
 * is read and checked from its file, and each pixel is packed by CaptionPixelByte. Reading and
 * converting are separate steps, so ReadCaptionPicture's pixel bytes, row padding included, go to
 * ConvertCaptionPicture unchanged.
 */
#include "overlays/CaptionPixels.h"

#include "controls/MonoBitmap.h"

#include <QFile>
#include <QtEndian>

namespace slate {

std::uint8_t CaptionPixelByte(std::uint32_t colorRef, int alpha)
{
    const std::uint32_t red = colorRef & 0xFF;
    const std::uint32_t green = (colorRef >> 8) & 0xFF;
    const std::uint32_t blue = (colorRef >> 16) & 0xFF;
    // Only the top two bits of each channel survive. Example: colorRef 0x00FF8040 with alpha 3
    // gives red 0x40, green 0x80 and blue 0xFF, so the byte is 0xC0 | 1<<4 | 2<<2 | 3 = 0xDB.
    return std::uint8_t((std::uint32_t(alpha) & 3) << 6 | (red >> 6) << 4 | (green >> 6) << 2 | blue >> 6);
}

std::vector<std::uint8_t> RenderCaptionTextBits(const QString &text, const QFont &font, int width, int height)
{
    // The width bound here is kCaptionWidthLimit. A size outside either range yields no rows at
    // all, before any font work is done.
    if (width < 1 || width > kCaptionWidthLimit || height < 1 || height > kCaptionMaxHeight)
        return {};
    return RenderMonoTextRows(text, font, width, height, MonoTextLine::Top);
}

std::vector<std::uint8_t> ConvertCaptionTextBits(std::span<const std::uint8_t> bits, std::uint8_t foreground,
                                                 std::uint8_t background)
{
    std::vector<std::uint8_t> out;
    out.reserve(bits.size() * 8);
    // Example: byte 0xA0 becomes foreground, background, foreground, then five background bytes.
    for (std::uint8_t byte : bits)
        for (int bit = 7; bit >= 0; --bit)
            out.push_back((byte >> bit) & 1 ? foreground : background);
    return out;
}

std::optional<CaptionPicture> ReadCaptionPicture(const QString &path, int maxWidth, CaptionPictureFault *fault)
{
    auto fail = [fault](CaptionPictureFault f) -> std::optional<CaptionPicture> {
        if (fault)
            *fault = f;
        return std::nullopt;
    };
    // Cleared first, so a caller reading fault after a success sees None rather than a value left
    // from an earlier call.
    if (fault)
        *fault = CaptionPictureFault::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CaptionPictureFault::CannotOpen);
    const std::optional<BmpInfo> info = ReadBmpInfo(file);
    if (!info)
        return fail(CaptionPictureFault::NotBitmap);
    if (info->height > kCaptionMaxHeight || info->width > maxWidth)
        return fail(CaptionPictureFault::OverLimits);
    // The header check has already placed every row inside the file.
    const std::int64_t bytes = info->rowStride * info->height;
    CaptionPicture picture;
    picture.width = info->width;
    picture.height = info->height;
    picture.bitsPerPixel = info->bitsPerPixel;
    picture.pixels.resize(std::size_t(bytes));
    // A failed seek or a short read is reported as CannotOpen, the same fault as a file that would
    // not open.
    if (!file.seek(info->pixelOffset) ||
        file.read(reinterpret_cast<char *>(picture.pixels.data()), bytes) != bytes)
        return fail(CaptionPictureFault::CannotOpen);
    return picture;
}

std::vector<std::uint8_t> ConvertCaptionPicture(std::span<const std::uint8_t> pixels, int bitsPerPixel)
{
    const std::size_t step = bitsPerPixel == 32 ? 4 : 3;
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() / step);
    for (std::size_t at = 0; at + step <= pixels.size(); at += step) {
        // The source order is blue, green, red, and it is rebuilt into 0x00BBGGRR before packing.
        // Example: 0x10, 0x20, 0xF0 at 24 bits gives red 0xF0 and the output byte 0xC0 | 3<<4 =
        // 0xF0.
        const std::uint32_t blue = pixels[at], green = pixels[at + 1], red = pixels[at + 2];
        const int alpha = step == 4 ? pixels[at + 3] & 3 : 3;
        out.push_back(CaptionPixelByte(red | green << 8 | blue << 16, alpha));
    }
    return out;
}

} // namespace slate
