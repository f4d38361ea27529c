#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class QFont;

namespace slate {

// The 1-bit-per-pixel BMP the processor takes for caption and remark uploads:
// 62-byte header with a two-entry palette, rows bottom-up, each padded to 32 bits.
QByteArray EncodeMonoBmp(const QImage &image);

// Where one line of text stands in a mono picture.
enum class MonoTextLine { Top, Centred };

// One line of white text on black, one bit a pixel with no grey edges, as the
// rows of the mono BMP above (its header left off). Empty when the size is
// not a picture.
std::vector<std::uint8_t> RenderMonoTextRows(const QString &text, const QFont &font, int width, int height,
                                             MonoTextLine line);

// Writes the picture as a 1-bit BMP, whole or not at all. False when the file
// cannot be written; an existing file then stays as it was.
[[nodiscard]] bool SaveBitmapAsMonoBmp(const QImage &image, const QString &path);

} // namespace slate
