#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <optional>

namespace slate {

// Off-screen buffer for one paint: everything drawn through painter() in the
// target's coordinates lands in a buffer of exactly the area's size, which is
// copied to the target in one step when the object goes out of scope.
// A printer target is drawn on directly.
class CMemuDC
{
public:
    // area == nullptr or an all-zero rectangle buffers the target's clip box
    // (the whole device when the target does not clip). copyFirst starts the
    // buffer from the target's pixels where the target can be read (images and
    // pixmaps); otherwise the buffer starts transparent, so whatever is not
    // painted keeps the target's pixels too.
    CMemuDC(QPainter *target, const QRect *area = nullptr, bool copyFirst = false);
    ~CMemuDC();

    CMemuDC(const CMemuDC &) = delete;
    CMemuDC &operator=(const CMemuDC &) = delete;

    QPainter *painter() { return m_buffered ? &*m_painter : m_target; }
    QPainter *operator->() { return painter(); }
    bool isBuffered() const { return m_buffered; }
    QRect area() const { return m_area; }
    const QImage &buffer() const { return m_buffer; }

private:
    QPainter *m_target;
    QRect m_area;
    bool m_buffered = false;
    QImage m_buffer;
    std::optional<QPainter> m_painter;
};

} // namespace slate
