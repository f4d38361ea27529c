/*
 * Scrolls a contents widget inside a viewport with two scroll bars, keeping each axis's range,
 * page and position in a ScrollAxis and copying them to the matching bar. Every scroll follows the
 * same path: the axis works out the shift, the bar is resynced with its signals blocked, the
 * contents widget is moved by that shift, and OnScrolled lets derived panels follow. Resizes place
 * the viewport and bars and let each axis adjust to the new visible size. Wheel notches become
 * line-scroll requests.
 */
#include "workarea/CScrollDialog.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

namespace slate {

CScrollDialog::CScrollDialog(QWidget *parent) : QWidget(parent)
{
    m_viewport = new QWidget(this);
    m_contents = new QWidget(m_viewport);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar->setSingleStep(1);
    m_vBar->setSingleStep(1);
    // Dragging the thumb tracks it.
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int v) {
        // Only a value that differs from the axis's position is passed on as a thumb-track
        // request, so a bar already in step does not scroll again.
        if (v != m_x.position())
            ScrollTo(Qt::Horizontal, kScrollThumbTrack, v);
    });
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != m_y.position())
            ScrollTo(Qt::Vertical, kScrollThumbTrack, v);
    });
}

QScrollBar *CScrollDialog::bar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_hBar : m_vBar;
}

const ScrollAxis &CScrollDialog::axis(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_x : m_y;
}

ScrollAxis &CScrollDialog::axisOf(Qt::Orientation orientation) { return orientation == Qt::Horizontal ? m_x : m_y; }

void CScrollDialog::SetScrollRange(int maxX, int maxY)
{
    m_x.setRange(0, maxX);
    m_y.setRange(0, maxY);
    m_contents->resize(maxX, maxY);
    SyncBar(Qt::Horizontal);
    SyncBar(Qt::Vertical);
}

void CScrollDialog::SyncBar(Qt::Orientation orientation)
{
    const ScrollAxis &a = axis(orientation);
    QScrollBar *b = bar(orientation);
    // The blocker keeps setValue from emitting valueChanged, which would otherwise run the
    // constructor's lambdas and call ScrollTo from inside a sync.
    const QSignalBlocker block(b);
    b->setRange(a.minimum(), a.lastPosition());
    b->setPageStep(a.page());
    b->setValue(a.position());
}

void CScrollDialog::Shift(Qt::Orientation orientation, int shift)
{
    // The shift is added to the contents' current position, so every shift the axis reports must
    // be applied exactly once, or the contents stay offset from the bar.
    if (orientation == Qt::Horizontal)
        m_contents->move(m_contents->x() + shift, m_contents->y());
    else
        m_contents->move(m_contents->x(), m_contents->y() + shift);
}

void CScrollDialog::ScrollTo(Qt::Orientation orientation, int code, int trackPosition)
{
    const auto shift = axisOf(orientation).scrollTo(code, trackPosition);
    // An empty result means the axis did not move, so nothing is synced, moved or reported.
    if (!shift)
        return;
    SyncBar(orientation);
    Shift(orientation, *shift);
    OnScrolled();
}

void CScrollDialog::ScrollToPosition(Qt::Orientation orientation, int position)
{
    ScrollAxis &a = axisOf(orientation);
    a.setPosition(position);
    Shift(orientation, a.syncOffset());
    SyncBar(orientation);
    OnScrolled();
}

void CScrollDialog::Relayout(bool maximised)
{
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bars take one thickness off each side, clamped at zero: a width of 300 with a 17-pixel
    // bar gives a 283-wide viewport and puts the vertical bar at x 283.
    const int w = std::max(0, width() - thickness), h = std::max(0, height() - thickness);
    m_viewport->setGeometry(0, 0, w, h);
    m_hBar->setGeometry(0, h, w, thickness);
    m_vBar->setGeometry(w, 0, thickness, h);
    for (auto orientation : {Qt::Horizontal, Qt::Vertical}) {
        const auto shift = axisOf(orientation).resize(orientation == Qt::Horizontal ? w : h, maximised);
        if (shift)
            Shift(orientation, *shift);
        SyncBar(orientation);
    }
    OnScrolled();
}

void CScrollDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // While minimised the size is not a working size, so the axes keep their pages.
    if (!isMinimized())
        Relayout(isMaximized());
}

void CScrollDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change to maximised lays out again with the flag set, even when no resize carries it.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        Relayout(true);
}

void CScrollDialog::wheelEvent(QWheelEvent *event)
{
    // Ctrl alone is kept for the derived panels (the canvas zooms with it).
    if (event->modifiers() == Qt::ControlModifier) {
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    // -2 means no test has set a count, so the desktop's setting is read at each notch.
    const int lines = m_wheelLines == -2 ? QApplication::wheelScrollLines() : m_wheelLines;
    const int count = WheelLineMessages(delta, lines, m_y.page());
    // A negative delta, the wheel turned toward the user, scrolls down one line per counted
    // message.
    for (int i = 0; i < count; ++i)
        ScrollTo(Qt::Vertical, delta < 0 ? kScrollLineDown : kScrollLineUp);
    event->accept();
}

} // namespace slate
