/*
 * Builds the processor's 1-bit BMP by hand. EncodeMonoBmp thresholds a picture to two colours,
 * writes the header and palette, and packs the pixels bottom-up. RenderMonoTextRows draws one
 * white line of text on black and returns only the pixel rows of that encoding.
 * SaveBitmapAsMonoBmp writes the whole encoding through a file replacement.
 */
#include "controls/MonoBitmap.h"

#include "platform/FileReplacement.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <array>

namespace slate {

namespace {

// A 14-byte file header, a 40-byte info header and two 4-byte palette entries: 14 + 40 + 8 = 62.
constexpr int kBmpHeaderSize = 62;
constexpr int kInfoHeaderSize = 40;

void put16(QByteArray &out, int at, quint16 value) { qToLittleEndian(value, out.data() + at); }
void put32(QByteArray &out, int at, quint32 value) { qToLittleEndian(value, out.data() + at); }

} // namespace

QByteArray EncodeMonoBmp(const QImage &image)
{
    if (image.isNull())
        return {};
    const QImage mono = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
    const int width = mono.width();
    const int height = mono.height();
    // Each row is padded to whole 32-bit words: a 100-pixel row needs 4 words, so 16 bytes.
    const int stride = ((width + 31) / 32) * 4;
    const int imageSize = height * stride;

    QByteArray out(kBmpHeaderSize + imageSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    // The file size goes at offset 2 and the pixel data offset (62) at 10; the zero-filled array
    // keeps the reserved bytes at 6 zero.
    put32(out, 2, quint32(kBmpHeaderSize + imageSize));
    put32(out, 10, kBmpHeaderSize);
    put32(out, 14, kInfoHeaderSize);
    put32(out, 18, quint32(width));
    put32(out, 22, quint32(height));
    // One plane and one bit per pixel. The height is written positive, so rows are stored
    // bottom-up.
    put16(out, 26, 1);
    put16(out, 28, 1);
    // Compression, image size, resolution and colour counts stay 0.

    // Black then white, white pixels as 1 bits: the processor takes the bytes as they stand.
    const std::array<QRgb, 2> palette = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int i = 0; i < 2; ++i) {
        // Palette entries start right after the 54 header bytes, each stored as blue, green, red
        // and a zero byte.
        const int at = 54 + i * 4;
        out[at] = char(qBlue(palette[i]));
        out[at + 1] = char(qGreen(palette[i]));
        out[at + 2] = char(qRed(palette[i]));
        out[at + 3] = 0;
    }

    // The conversion's own table may list white first: each pixel is looked up.
    const QList<QRgb> table = mono.colorTable();
    const auto isWhite = [&](int index) { return index < table.size() && qGray(table[index]) >= 128; };
    for (int row = 0; row < height; ++row) {
        // BMP row 0 is the picture's bottom row: a 10-row picture writes y = 9 first.
        const int y = height - 1 - row;
        uchar *dst = reinterpret_cast<uchar *>(out.data()) + kBmpHeaderSize + row * stride;
        for (int x = 0; x < width; ++x) {
            // Bit 7 of a byte is the leftmost pixel: x = 10 sets 0x20 in byte 1.
            if (isWhite(mono.pixelIndex(x, y)))
                dst[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return out;
}

std::vector<std::uint8_t> RenderMonoTextRows(const QString &text, const QFont &font, int width, int height,
                                             MonoTextLine line)
{
    if (width < 1 || height < 1)
        return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        QFont crisp = font;
        crisp.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(crisp);
        painter.setPen(Qt::white);
        const QFontMetrics metrics(crisp);
        // Centred puts the line's middle at the picture's middle: a 32-pixel picture with a
        // 14-pixel line starts at 16 - 7 = 9.
        const int top = line == MonoTextLine::Centred ? height / 2 - metrics.height() / 2 : 0;
        // Drawn at a point: one line, a break never starts a new one.
        painter.drawText(QPoint(0, top + metrics.ascent()), text);
    }
    const QByteArray bmp = EncodeMonoBmp(picture);
    if (bmp.size() <= kBmpHeaderSize)
        return {};
    const auto *data = reinterpret_cast<const std::uint8_t *>(bmp.constData());
    return {data + kBmpHeaderSize, data + bmp.size()};
}

bool SaveBitmapAsMonoBmp(const QImage &image, const QString &path)
{
    const QByteArray bytes = EncodeMonoBmp(image);
    if (bytes.isEmpty())
        return false;
    platform::FileReplacement file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

} // namespace slate
