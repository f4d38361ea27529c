#pragma once

#include "workarea/CCell.h"

#include <QCache>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

namespace slate {

// The text blocks and screen corner labels of a canvas's items by what they
// show. An item made again (a project or scene loaded once more) with the
// texts, size, colours and font of one painted before takes that one's
// picture, instead of laying its texts out and drawing their glyphs again.
// Bounded by the pictures' bytes; the pictures are shared with the items that
// show them.
class TextBlockCache {
public:
    struct Content {
        // The block's lines: the label, the extra line when shown, and the
        // output rectangle the position and size lines tell (a corner
        // label: the label alone).
        QString label;
        QString extra;
        bool withExtra = false;
        EdgeRect output;
        QSize item;
        QRgb background = 0;
        QRgb pen = 0;
        QRgb frame = 0;
        bool framed = false;
        bool cornerLabel = false; // a screen's corner label, not a text block
        int fontGeneration = 0;
        qreal devicePixelRatio = 1;
        friend bool operator==(const Content &, const Content &) = default;
    };
    struct Block {
        QImage image;
        CellTextKey key;
        qreal textWidth = 0;
        QRect ink; // of a corner label: where its glyphs are
    };

    static constexpr qsizetype kMaxBytes = 8 << 20;

    const Block *Find(const Content &content) const { return m_blocks.object(content); }
    void Insert(const Content &content, const Block &block);

private:
    QCache<Content, Block> m_blocks{kMaxBytes};
};

size_t qHash(const TextBlockCache::Content &content, size_t seed = 0) noexcept;

} // namespace slate
