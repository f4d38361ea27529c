/*
 * Converts the visible part of a YUV picture into an RGB32 QImage kept on the surface, scaling by
 * nearest pixel through look-up tables built once. Draw creates or resizes that image as the
 * surface needs, blacks out what the picture does not cover, and converts only covered pixels;
 * Snapshot copies the result under the surface's lock.
 */
#include "workarea/preview/PaintedPreviewSink.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace slate {

namespace {

struct PaintedSurface : SinkResources {
    QImage image;
    std::vector<int> columns; // the picture column of each column drawn
};

// BT.601 limited range in steps of 1/256, each term looked up per 8-bit
// value, and the sum brought into 0-255 by one more look-up.
struct YuvToRgbTables {
    static constexpr int kSaturateOffset = 384; // sums lie within -384..639 after the shift
    std::array<int, 256> luma{}, redV{}, greenU{}, greenV{}, blueU{};
    std::array<std::uint8_t, 1024> saturate{};

    YuvToRgbTables()
    {
        for (int i = 0; i < 256; ++i) {
            // The 128 added here rounds the final shift by 8 to nearest: y 16 with u and v at 128
            // gives sums of 128, which shift to 0, black; y 235 gives 65390, which shifts to 255.
            luma[std::size_t(i)] = 298 * (i - 16) + 128;
            redV[std::size_t(i)] = 409 * (i - 128);
            greenU[std::size_t(i)] = -100 * (i - 128);
            greenV[std::size_t(i)] = -208 * (i - 128);
            blueU[std::size_t(i)] = 516 * (i - 128);
        }
        // Index i stands for a shifted sum of i - 384, so sums below zero read 0 and those above
        // 255 read 255.
        for (int i = 0; i < int(saturate.size()); ++i)
            saturate[std::size_t(i)] = std::uint8_t(std::clamp(i - kSaturateOffset, 0, 255));
    }
    QRgb ToRgb(std::uint8_t y, std::uint8_t u, std::uint8_t v) const
    {
        const int c = luma[y];
        const auto level = [this](int sum) {
            return unsigned(saturate[std::size_t((sum >> 8) + kSaturateOffset)]);
        };
        return 0xFF000000u | level(c + redV[v]) << 16 | level(c + greenU[u] + greenV[v]) << 8 | level(c + blueU[u]);
    }
};

const YuvToRgbTables &Tables()
{
    static const YuvToRgbTables tables;
    return tables;
}

} // namespace

bool PaintedPreviewSink::Draw(CellVideoSink &surface, const platform::YuvPlanes &picture)
{
    // Resources left by another sink type fail this cast and are replaced with a fresh painted
    // surface.
    auto *painted = dynamic_cast<PaintedSurface *>(surface.resources.get());
    if (!painted) {
        auto made = std::make_unique<PaintedSurface>();
        painted = made.get();
        surface.resources = std::move(made);
    }
    // An explicit surface size wins; without one the image takes the destination rectangle's size.
    const QSize size = surface.width > 0 && surface.height > 0 ? QSize(surface.width, surface.height)
                                                               : QSize(surface.dest.w, surface.dest.h);
    if (size.isEmpty() || picture.width <= 0 || picture.height <= 0)
        return false;
    if (painted->image.size() != size)
        painted->image = QImage(size, QImage::Format_RGB32);
    const QRect source = QRect(surface.source.x, surface.source.y, surface.source.w, surface.source.h)
                             .intersected(QRect(0, 0, picture.width, picture.height));
    // The destination in the surface's pixels, as a painter scaled by the
    // surface's factors would place it.
    const QRect target = QRectF(surface.dest.x * surface.scaleX, surface.dest.y * surface.scaleY,
                                surface.dest.w * surface.scaleX, surface.dest.h * surface.scaleY)
                             .toRect();
    // An empty source leaves nothing drawn, so the whole image is filled black and false is
    // returned.
    const QRect drawn = source.isEmpty() ? QRect() : target.intersected(painted->image.rect());
    // Black only where the picture does not cover.
    if (drawn != painted->image.rect())
        painted->image.fill(Qt::black);
    if (drawn.isEmpty())
        return false;
    // Only the pixels shown are converted, each from its nearest picture pixel.
    std::vector<int> &columns = painted->columns;
    columns.resize(std::size_t(drawn.width()));
    // Each column maps its pixel centre into the source: a 4-wide target over a 2-wide source
    // gives columns 0, 0, 1, 1, since (1, 3, 5, 7) * 2 / 8 is 0, 0, 1, 1.
    for (int tx = drawn.left(); tx <= drawn.right(); ++tx)
        columns[std::size_t(tx - drawn.left())] =
            source.left() + int((std::int64_t(tx - target.left()) * 2 + 1) * source.width() /
                                (std::int64_t(target.width()) * 2));
    const YuvToRgbTables &tables = Tables();
    for (int ty = drawn.top(); ty <= drawn.bottom(); ++ty) {
        const int sy = source.top() + int((std::int64_t(ty - target.top()) * 2 + 1) * source.height() /
                                          (std::int64_t(target.height()) * 2));
        const std::uint8_t *y = picture.y + std::ptrdiff_t(sy) * picture.yPitch;
        // Chroma rows and columns are read at half the luma index, one chroma sample per 2×2 luma
        // block.
        const std::uint8_t *u = picture.u + std::ptrdiff_t(sy / 2) * picture.uvPitch;
        const std::uint8_t *v = picture.v + std::ptrdiff_t(sy / 2) * picture.uvPitch;
        auto *line = reinterpret_cast<QRgb *>(painted->image.scanLine(ty)) + drawn.left();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int sx = columns[i];
            line[i] = tables.ToRgb(y[sx], u[sx / 2], v[sx / 2]);
        }
    }
    return true;
}

QImage PaintedPreviewSink::Snapshot(const CellVideoSink &surface)
{
    std::lock_guard lock(surface.mutex());
    const auto *painted = dynamic_cast<const PaintedSurface *>(surface.resources.get());
    return painted ? painted->image.copy() : QImage();
}

} // namespace slate
