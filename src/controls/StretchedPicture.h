#pragma once

#include <QImage>
#include <QRect>

#include <future>

class QPainter;

namespace slate {

// A picture a panel draws stretched over itself, kept scaled at the size it
// was last drawn at: a paint of a small part (a caption or a label that
// changed) copies that part instead of scaling the whole picture again.
class StretchedPicture
{
public:
    StretchedPicture() = default;
    ~StretchedPicture();
    StretchedPicture(const StretchedPicture &) = delete;
    StretchedPicture &operator=(const StretchedPicture &) = delete;

    // Scales `picture` to `size` (device-independent pixels at `ratio`) on a
    // thread of its own, for a first Draw at that size to find it scaled (a
    // window made before it is shown: its first paint waits for the X server
    // meanwhile). A Draw at another size scales again, as without it.
    void ScaleAhead(const QImage &picture, const QSize &size, qreal ratio);
    // Draws `picture` stretched over `target`, as QPainter::drawImage(target, picture) does.
    void Draw(QPainter &painter, const QRect &target, const QImage &picture);

private:
    void TakeScaledAhead();

    QImage m_scaled;
    qint64 m_pictureKey = 0;
    std::future<QImage> m_ahead;
    qint64 m_aheadKey = 0;
};

} // namespace slate
