#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace slate {

// A picture a panel draws stretched over itself, kept scaled at the size it
// was last drawn at: a paint of a small part (a caption or a label that
// changed) copies that part instead of scaling the whole picture again.
class StretchedPicture
{
public:
    // Draws `picture` stretched over `target`, as QPainter::drawImage(target, picture) does.
    void Draw(QPainter &painter, const QRect &target, const QImage &picture);

private:
    QImage m_scaled;
    qint64 m_pictureKey = 0;
};

} // namespace slate
