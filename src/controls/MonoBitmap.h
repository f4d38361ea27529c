#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace slate {

// The 1-bit-per-pixel BMP the processor takes for caption and remark uploads:
// 62-byte header with a two-entry palette, rows bottom-up, each padded to 32 bits.
QByteArray EncodeMonoBmp(const QImage &image);

// Writes the picture as a 1-bit BMP, whole or not at all. False when the file
// cannot be written; an existing file then stays as it was.
[[nodiscard]] bool SaveBitmapAsMonoBmp(const QImage &image, const QString &path);

} // namespace slate
