#include "workarea/preview/PaintedPreviewSink.h"

#include <QRectF>

#include <algorithm>
#include <mutex>

namespace slate {

namespace {

struct PaintedSurface : SinkResources {
    QImage image;
};

std::uint8_t Clamp(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

QRgb ToRgb(int y, int u, int v)
{
    const int c = 298 * (y - 16), d = u - 128, e = v - 128;
    return qRgb(Clamp((c + 409 * e + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8),
                Clamp((c + 516 * d + 128) >> 8));
}

} // namespace

void PaintedPreviewSink::Draw(CellVideoSink &surface, const platform::YuvPlanes &picture)
{
    auto *painted = dynamic_cast<PaintedSurface *>(surface.resources.get());
    if (!painted) {
        auto made = std::make_unique<PaintedSurface>();
        painted = made.get();
        surface.resources = std::move(made);
    }
    const QSize size = surface.width > 0 && surface.height > 0 ? QSize(surface.width, surface.height)
                                                               : QSize(surface.dest.w, surface.dest.h);
    if (size.isEmpty() || picture.width <= 0 || picture.height <= 0)
        return;
    if (painted->image.size() != size)
        painted->image = QImage(size, QImage::Format_RGB32);
    painted->image.fill(Qt::black);
    const QRect source = QRect(surface.source.x, surface.source.y, surface.source.w, surface.source.h)
                             .intersected(QRect(0, 0, picture.width, picture.height));
    // The destination in the surface's pixels, as a painter scaled by the
    // surface's factors would place it.
    const QRect target = QRectF(surface.dest.x * surface.scaleX, surface.dest.y * surface.scaleY,
                                surface.dest.w * surface.scaleX, surface.dest.h * surface.scaleY)
                             .toRect();
    const QRect drawn = target.intersected(painted->image.rect());
    if (source.isEmpty() || drawn.isEmpty())
        return;
    // Only the pixels shown are converted, each from its nearest picture pixel.
    for (int ty = drawn.top(); ty <= drawn.bottom(); ++ty) {
        const int sy = source.top() + int((std::int64_t(ty - target.top()) * 2 + 1) * source.height() /
                                          (std::int64_t(target.height()) * 2));
        const std::uint8_t *y = picture.y + std::ptrdiff_t(sy) * picture.yPitch;
        const std::uint8_t *u = picture.u + std::ptrdiff_t(sy / 2) * picture.uvPitch;
        const std::uint8_t *v = picture.v + std::ptrdiff_t(sy / 2) * picture.uvPitch;
        auto *line = reinterpret_cast<QRgb *>(painted->image.scanLine(ty));
        for (int tx = drawn.left(); tx <= drawn.right(); ++tx) {
            const int sx = source.left() + int((std::int64_t(tx - target.left()) * 2 + 1) * source.width() /
                                               (std::int64_t(target.width()) * 2));
            line[tx] = ToRgb(y[sx], u[sx / 2], v[sx / 2]);
        }
    }
}

QImage PaintedPreviewSink::Snapshot(const CellVideoSink &surface)
{
    std::lock_guard lock(surface.mutex());
    const auto *painted = dynamic_cast<const PaintedSurface *>(surface.resources.get());
    return painted ? painted->image.copy() : QImage();
}

} // namespace slate
