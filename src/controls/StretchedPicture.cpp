#include "controls/StretchedPicture.h"

#include "controls/HugePageImage.h"
#include "controls/SkinResources.h"

#include <QPaintDevice>
#include <QPainter>

namespace slate {

void StretchedPicture::Draw(QPainter &painter, const QRect &target, const QImage &picture)
{
    if (picture.isNull() || target.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
    if (m_pictureKey != picture.cacheKey() || m_scaled.size() != pixels) {
        // A window-sized copy is made during the window's first paint.
        m_scaled = HugePageImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_scaled.setDevicePixelRatio(ratio);
        m_scaled.fill(Qt::transparent);
        QPainter scale(&m_scaled);
        DrawStretched(scale, QRect(QPoint(0, 0), target.size()), picture);
        m_pictureKey = picture.cacheKey();
    }
    painter.drawImage(target.topLeft(), m_scaled);
}

} // namespace slate
