/*
 * Paints into an off-screen image and copies the finished image to the target painter in one step
 * when the object is destroyed. The constructor picks the area, sizes the buffer in device pixels
 * and shifts its painter so callers keep drawing in the target's coordinates. The destructor then
 * ends that painter and blits the buffer back. Printers and empty areas are not buffered, and
 * painter() then hands out the target itself.
 */
#include "controls/CMemuDC.h"

#include <QPaintDevice>
#include <QPixmap>

namespace slate {

namespace {
QRect clipBox(QPainter *target)
{
    // Clipping the clip box to the device means the buffer is never larger than what can be shown.
    QRect device(0, 0, target->device()->width(), target->device()->height());
    if (!target->hasClipping())
        return device;
    return target->clipBoundingRect().toAlignedRect().intersected(device);
}
} // namespace

CMemuDC::CMemuDC(QPainter *target, const QRect *area, bool copyFirst) : m_target(target)
{
    const int devType = target->device()->devType();
    m_buffered = devType != QInternal::Printer;
    if (!m_buffered)
        return;
    // A null area and an all-zero rectangle are treated the same way.
    const bool zero = !area || (area->left() == 0 && area->top() == 0 && area->width() == 0
                                && area->height() == 0);
    m_area = zero ? clipBox(target) : *area;
    if (m_area.isEmpty()) {
        m_buffered = false; // nothing to buffer; drawing goes nowhere useful either way
        m_area = QRect();
        return;
    }
    // On a high-density screen the buffer has the screen's pixels, not the layout's.
    const qreal ratio = target->device()->devicePixelRatioF();
    // For an area of 100x50 at ratio 2, the image is 200x100 pixels with a pixel ratio of 2, so
    // its painter still works in 100x50 layout units.
    m_buffer = QImage(m_area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_buffer.setDevicePixelRatio(ratio);
    m_buffer.fill(Qt::transparent);
    if (copyFirst) {
        QImage source;
        if (devType == QInternal::Image)
            source = *static_cast<QImage *>(target->device());
        else if (devType == QInternal::Pixmap)
            source = static_cast<QPixmap *>(target->device())->toImage();
        if (!source.isNull()) {
            QPainter copy(&m_buffer);
            // Source mode replaces the transparent pixels outright instead of blending the copy
            // over them.
            copy.setCompositionMode(QPainter::CompositionMode_Source);
            copy.drawImage(QRect(QPoint(0, 0), m_area.size()), source,
                           QRectF(m_area.topLeft() * source.devicePixelRatio(),
                                  QSizeF(m_area.size()) * source.devicePixelRatio()));
        }
    }
    m_painter.emplace(&m_buffer);
    m_painter->setFont(target->font());
    // After this shift, the target point (area.left, area.top) lands on buffer pixel (0, 0).
    m_painter->translate(-m_area.left(), -m_area.top());
}

CMemuDC::~CMemuDC()
{
    if (!m_buffered)
        return;
    // Ending the buffer's painter first finishes all drawing on the image before it is copied.
    m_painter.reset();
    m_target->drawImage(m_area.topLeft(), m_buffer);
}

} // namespace slate
