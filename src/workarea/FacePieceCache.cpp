/*
 * Keeps up to kMaxPieces ready-drawn face pieces in a vector ordered by last use. A lookup checks
 * the newest entry first, a miss draws a new piece, and when the vector is full the oldest entry
 * is evicted.
 */
#include "workarea/FacePieceCache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slate {

const QImage *FacePieceCache::Piece(const Key &key)
{
    if (key.size.isEmpty())
        return nullptr;
    // Neighbours on a wall are mostly alike: the last piece is the usual hit.
    if (!m_pieces.empty() && m_pieces.back().key == key)
        return &m_pieces.back().image;
    const auto found = std::find_if(m_pieces.begin(), m_pieces.end(), [&key](const Entry &e) { return e.key == key; });
    if (found != m_pieces.end()) {
        // Rotating the hit to the back keeps the vector in last-use order, so erasing the front
        // below drops the oldest piece.
        std::rotate(found, found + 1, m_pieces.end());
        return &m_pieces.back().image;
    }
    // Rounded up to whole device pixels: 100x20 at ratio 1.5 needs 150x30, which is 18000 bytes.
    const QSize pixels(int(std::ceil(key.size.width() * key.devicePixelRatio)),
                       int(std::ceil(key.size.height() * key.devicePixelRatio)));
    if (qint64(pixels.width()) * pixels.height() * 4 > kMaxPieceBytes)
        return nullptr;
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(key.devicePixelRatio);
    image.fill(QColor::fromRgb(key.face));
    {
        // The frame's strips as the item's own fills draw them, in item pixels.
        QPainter painter(&image);
        const QColor frame = QColor::fromRgb(key.frame);
        const int w = key.size.width(), h = key.size.height();
        painter.fillRect(QRect(0, h - 1, w, 1), frame);
        // The side strips stop above the bottom row, and a piece one pixel wide gets one side
        // strip, not two.
        if (h > 1) {
            painter.fillRect(QRect(0, 0, 1, h - 1), frame);
            if (w > 1)
                painter.fillRect(QRect(w - 1, 0, 1, h - 1), frame);
        }
    }
    if (m_pieces.size() >= kMaxPieces)
        m_pieces.erase(m_pieces.begin());
    m_pieces.push_back({key, std::move(image)});
    // The pointer is valid only until the next call, which may move or drop entries.
    return &m_pieces.back().image;
}

} // namespace slate
