#include "controls/SkinResources.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <mutex>
#include <unordered_map>

static void initSkinResources()
{
    Q_INIT_RESOURCE(skin);
}

namespace slate {

namespace {
// Told the format, the reader still offers the bytes to every image plugin
// first (each loaded for it); a PNG of our own needs only the built-in reader.
QImage DecodePng(QIODevice *device)
{
    QImageReader reader(device, "PNG");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, initSkinResources);
}
} // namespace

QString PngResourcePath(int resourceId)
{
    return QStringLiteral(":/png/%1").arg(resourceId);
}

QString GifResourcePath(int resourceId)
{
    return QStringLiteral(":/gif/%1").arg(resourceId);
}

QByteArray ReadResource(const QString &path)
{
    ensureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage LoadPngResource(int resourceId)
{
    // Many windows draw the same pictures (the dialog background above all):
    // each is decoded once and shared.
    static std::mutex lock;
    static std::unordered_map<int, QImage> decoded;
    {
        std::lock_guard guard(lock);
        if (const auto it = decoded.find(resourceId); it != decoded.end())
            return it->second;
    }
    // Decoded unlocked: a start-up thread decoding a large picture must not
    // hold up the window thread's small ones. Two threads decoding the same
    // picture keep the first.
    QByteArray data = ReadResource(PngResourcePath(resourceId));
    QBuffer buffer(&data);
    QImage image = data.isEmpty() || !buffer.open(QIODevice::ReadOnly) ? QImage() : DecodePng(&buffer);
    std::lock_guard guard(lock);
    return decoded.emplace(resourceId, std::move(image)).first->second;
}

QImage LoadPngFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DecodePng(&file) : QImage();
}

QImage ToPaintFormat(const QImage &image)
{
    const QImage::Format target = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != QImage::Format_Indexed8)
        return image.convertToFormat(target);
    QList<QRgb> table = image.colorTable();
    table.resize(256, 0xff000000); // an index past the table is opaque black, as Qt has it
    for (QRgb &color : table)
        color = target == QImage::Format_RGB32 ? color | 0xff000000 : qPremultiply(color);
    QImage expanded(image.size(), target);
    if (expanded.isNull())
        return {};
    expanded.setDotsPerMeterX(image.dotsPerMeterX());
    expanded.setDotsPerMeterY(image.dotsPerMeterY());
    expanded.setDevicePixelRatio(image.devicePixelRatio());
    const QRgb *colors = table.constData();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *from = image.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(expanded.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = colors[from[x]];
    }
    return expanded;
}

void DrawStretched(QPainter &painter, const QRect &target, const QImage &picture)
{
    constexpr int kStripRows = 16;
    const qreal sourceRowsPerRow = qreal(picture.height()) / target.height();
    for (int top = 0; top < target.height(); top += kStripRows) {
        const int rows = std::min(kStripRows, target.height() - top);
        painter.drawImage(QRectF(target.left(), target.top() + top, target.width(), rows), picture,
                          QRectF(0, top * sourceRowsPerRow, picture.width(), rows * sourceRowsPerRow));
    }
}

} // namespace slate
