/*
 * Keeps one copy of a picture scaled to the size and pixel ratio it was last drawn at, so later
 * paints copy pixels instead of rescaling. ScaleAhead may start that scaling on a worker thread.
 * TakeScaledAhead collects its result. Draw calls it first, then rescales only when the picture's
 * cache key or the device pixel size differs.
 */
#include "controls/StretchedPicture.h"

#include "controls/HugePageImage.h"
#include "controls/SkinResources.h"

#include <QPaintDevice>
#include <QPainter>

namespace slate {

namespace {

QImage Scaled(const QImage &picture, const QSize &size, qreal ratio)
{
    // Sized in device pixels: a 100x50 target at ratio 1.5 gives 150x75, and the ratio set below
    // makes it draw back at 100x50.
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // A window-sized copy is made during the window's first paint, unless made ahead.
    QImage scaled = HugePageImage(pixels, QImage::Format_ARGB32_Premultiplied);
    scaled.setDevicePixelRatio(ratio);
    scaled.fill(Qt::transparent);
    QPainter scale(&scaled);
    DrawStretched(scale, QRect(QPoint(0, 0), size), picture);
    return scaled;
}

} // namespace

StretchedPicture::~StretchedPicture()
{
    // A scale still running is waited for before the object goes.
    if (m_ahead.valid())
        m_ahead.wait();
}

void StretchedPicture::ScaleAhead(const QImage &picture, const QSize &size, qreal ratio)
{
    TakeScaledAhead();
    if (picture.isNull() || size.isEmpty())
        return;
    // The thread reads the picture only; neither side changes it meanwhile.
    m_aheadKey = picture.cacheKey();
    m_ahead = std::async(std::launch::async, [picture, size, ratio] { return Scaled(picture, size, ratio); });
}

void StretchedPicture::TakeScaledAhead()
{
    if (!m_ahead.valid())
        return;
    m_scaled = m_ahead.get();
    m_pictureKey = m_aheadKey;
}

void StretchedPicture::Draw(QPainter &painter, const QRect &target, const QImage &picture)
{
    if (picture.isNull() || target.isEmpty())
        return;
    TakeScaledAhead();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_pictureKey != picture.cacheKey() || m_scaled.size() != pixels) {
        m_scaled = Scaled(picture, target.size(), ratio);
        m_pictureKey = picture.cacheKey();
    }
    painter.drawImage(target.topLeft(), m_scaled);
}

} // namespace slate
