#include "workarea/preview/PaintedPreviewSink.h"

#include <QPainter>

#include <algorithm>
#include <mutex>

namespace slate {

namespace {

struct PaintedSurface : SinkResources {
    QImage image;
};

std::uint8_t Clamp(int v) { return std::uint8_t(std::clamp(v, 0, 255)); }

QImage ToRgb(const platform::YuvPlanes &p)
{
    QImage out(p.width, p.height, QImage::Format_RGB32);
    for (int row = 0; row < p.height; ++row) {
        const std::uint8_t *y = p.y + std::ptrdiff_t(row) * p.yPitch;
        const std::uint8_t *u = p.u + std::ptrdiff_t(row / 2) * p.uvPitch;
        const std::uint8_t *v = p.v + std::ptrdiff_t(row / 2) * p.uvPitch;
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(row));
        for (int col = 0; col < p.width; ++col) {
            const int c = 298 * (y[col] - 16), d = u[col / 2] - 128, e = v[col / 2] - 128;
            line[col] = qRgb(Clamp((c + 409 * e + 128) >> 8), Clamp((c - 100 * d - 208 * e + 128) >> 8),
                             Clamp((c + 516 * d + 128) >> 8));
        }
    }
    return out;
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
    const QImage rgb = ToRgb(picture);
    QPainter painter(&painted->image);
    painter.scale(surface.scaleX, surface.scaleY);
    const QRect source = QRect(surface.source.x, surface.source.y, surface.source.w, surface.source.h)
                             .intersected(rgb.rect());
    painter.drawImage(QRect(surface.dest.x, surface.dest.y, surface.dest.w, surface.dest.h), rgb, source);
}

QImage PaintedPreviewSink::Snapshot(const CellVideoSink &surface)
{
    std::lock_guard lock(surface.mutex());
    const auto *painted = dynamic_cast<const PaintedSurface *>(surface.resources.get());
    return painted ? painted->image.copy() : QImage();
}

} // namespace slate
