#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <vector>

namespace slate {

// The part of a framed item below its text block, when the block spans the
// item's width: the face colour with the left, right and bottom edges of the
// frame. It shows no text, so every item of one size and colours shares it,
// and a paint copies it in one piece instead of filling the face and three
// one-pixel strips per item (thin strips cost a span per row).
class FacePieceCache {
public:
    struct Key {
        QSize size; // item pixels
        QRgb face = 0;
        QRgb frame = 0;
        qreal devicePixelRatio = 1;
        friend bool operator==(const Key &, const Key &) = default;
    };

    // Pieces larger than this are filled as before: a zoomed-in item would
    // keep megabytes for one copy.
    static constexpr qsizetype kMaxPieceBytes = 256 << 10;
    static constexpr std::size_t kMaxPieces = 16;

    // The piece for `key`, drawn at the first use; null when it is too large.
    const QImage *Piece(const Key &key);

private:
    struct Entry {
        Key key;
        QImage image;
    };
    std::vector<Entry> m_pieces; // the last used last
};

} // namespace slate
