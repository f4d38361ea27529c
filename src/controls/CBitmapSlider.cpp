/*
 * Draws a value slider from loaded pictures and turns mouse, key and wheel input into a position
 * kept inside the range. Positions change through SetPos, SetRange, moveTo or changeBy. Each
 * clamps with min and max of the two bounds, so a reversed range also works. Only moveTo and
 * changeBy pass the new value on to the linked edit through tellEdit. A drag reports with notify
 * false while it moves and once with notify true on release; keys and the wheel always report with
 * notify true. Mapping between pixels and values is left to m_geometry, which the picture loads
 * and SetMargin keep current.
 */
#include "controls/CBitmapSlider.h"

#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/SkinResources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace slate {

CBitmapSlider::CBitmapSlider(QWidget *parent) : QWidget(parent)
{
    // Strong focus lets both a click and Tab give the slider focus, which it needs to receive
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every pixel with the background tile or black first, so Qt need not erase
    // the widget beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CBitmapSlider::LoadChannelImage(const char *)
{
    // Always loads picture kChannelImageId; on failure the previous picture and geometry stay as
    // they were.
    const QImage image = LoadPngResource(kChannelImageId);
    if (image.isNull())
        return false;
    m_channel = image;
    // The geometry takes the picture's size so thumb positions follow the real channel width.
    m_geometry.channelWidth = image.width();
    m_geometry.channelHeight = image.height();
    resizeToImages();
    return true;
}

bool CBitmapSlider::LoadThumbImage(const char *)
{
    const QImage image = LoadPngResource(kThumbImageId);
    if (image.isNull())
        return false;
    m_thumb = image;
    m_geometry.thumbWidth = image.width();
    m_geometry.thumbHeight = image.height();
    resizeToImages();
    return true;
}

void CBitmapSlider::SetBackgroundBitmap(int pngResourceId)
{
    m_background = LoadPngResource(pngResourceId);
    update();
}

void CBitmapSlider::resizeToImages()
{
    // Example: a 140 x 25 channel and a 28 x 35 thumb give a 140 x 35 slider.
    resize(std::max(m_channel.width(), m_thumb.width()), std::max(m_channel.height(), m_thumb.height()));
    update();
}

QSize CBitmapSlider::sizeHint() const
{
    return QSize(std::max(m_channel.width(), m_thumb.width()), std::max(m_channel.height(), m_thumb.height()));
}

void CBitmapSlider::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Example: SetRange(100, 0) with position 150 clamps it to 100.
    m_position = std::clamp(m_position, std::min(minimum, maximum), std::max(minimum, maximum));
    update();
}

void CBitmapSlider::SetPos(int position)
{
    m_position = std::clamp(position, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    update();
}

void CBitmapSlider::SetMargin(int left, int right)
{
    m_geometry.marginLeft = left;
    m_geometry.marginRight = right;
    update();
}

int CBitmapSlider::ThumbCentreX() const
{
    return m_geometry.thumbCentreX(m_position, m_minimum, m_maximum);
}

void CBitmapSlider::paintEvent(QPaintEvent *)
{
    // The whole picture is composed off-screen and copied in one step.
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&picture);
        if (!m_background.isNull())
            // From its top-left corner, not aligned with the window's own background;
            // our background picture is a small texture, so it is repeated.
            p.drawTiledPixmap(picture.rect(), QPixmap::fromImage(m_background));
        else
            p.fillRect(picture.rect(), Qt::black);
        if (!m_channel.isNull()) {
            // The thumb is drawn only over a loaded channel.
            p.drawImage(QPoint(0, 0), m_channel);
            if (!m_thumb.isNull())
                p.drawImage(QPoint(ThumbCentreX() - m_geometry.thumbWidth / 2, m_geometry.thumbTop()), m_thumb);
        }
    }
    QPainter(this).drawImage(QPoint(0, 0), picture);
}

void CBitmapSlider::tellEdit(bool notify)
{
    // Without a linked edit the position still changes, but nobody hears of it.
    if (m_edit)
        m_edit->OnSliderPos(m_position, notify);
}

void CBitmapSlider::moveTo(int pointerX)
{
    // Subtracting the grab offset keeps the pointer on the same spot of the thumb while dragging.
    const int x = m_geometry.clampCentreX(pointerX - m_grabOffset);
    // An unchanged centre means nothing to repaint or report, so pointer moves within one pixel
    // step do not reach the edit.
    if (x == ThumbCentreX())
        return;
    m_position = m_geometry.valueAtX(x, m_minimum, m_maximum);
    update();
    tellEdit(false);
}

void CBitmapSlider::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    const int x = event->position().toPoint().x();
    const int centre = ThumbCentreX();
    // Away from the thumb it jumps under the pointer; on the thumb it is dragged without a jump.
    m_grabOffset = std::abs(x - centre) > m_geometry.thumbWidth / 2 ? 0 : x - centre;
    moveTo(x);
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        moveTo(event->position().toPoint().x());
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that ends a drag this widget started sends the final notify-true report.
    if (!m_enabled || event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    update();
    tellEdit(true);
}

void CBitmapSlider::changeBy(int position, bool notify)
{
    // The same clamping as SetPos, but the edit is told.
    m_position = std::clamp(position, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    update();
    tellEdit(notify);
}

void CBitmapSlider::keyPressEvent(QKeyEvent *event)
{
    if (!m_enabled) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Up moves towards the minimum, the same as Left.
        changeBy(m_position - 1, true);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        changeBy(m_position + 1, true);
        break;
    case Qt::Key_PageUp:
        // One page is m_page steps, 20 unless SetPageSize changed it.
        changeBy(m_position - m_page, true);
        break;
    case Qt::Key_PageDown:
        changeBy(m_position + m_page, true);
        break;
    case Qt::Key_Home:
        changeBy(m_minimum, true);
        break;
    case Qt::Key_End:
        changeBy(m_maximum, true);
        break;
    default:
        // Unhandled keys go to the base class so they can reach the parent.
        QWidget::keyPressEvent(event);
    }
}

void CBitmapSlider::wheelEvent(QWheelEvent *event)
{
    if (!m_enabled)
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Each wheel event moves one page whatever its size: a delta of 240 moves as far as 120.
    changeBy(m_position + (delta > 0 ? m_page : -m_page), true);
    event->accept();
}

void CBitmapSlider::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CBitmapSlider::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace slate
