#pragma once

#include "workarea/CCell.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>

class QPainter;

namespace slate {

class FacePieceCache;
class TextBlockCache;

// The brushes and font the canvas hands to every item.
struct CellLook {
    QColor fill{0, 128, 192}; // layers, a screen's seam band
    QColor screen{0, 192, 192};
    QColor select{165, 193, 165};
    QFont font;
    int generation = 0; // counts font changes: items lay their texts out again
    qreal devicePixelRatio = 1.0; // of the device painted, set once per paint
    TextBlockCache *blocks = nullptr; // the canvas's, when it keeps one
    FacePieceCache *pieces = nullptr; // likewise
    // Measured at the first text, not before: it loads the font's engine,
    // which an empty canvas never needs.
    int lineHeight() const
    {
        if (m_lineHeight < 0)
            m_lineHeight = QFontMetrics(font).height();
        return m_lineHeight;
    }
    void SetFont(const QFont &f)
    {
        font = f;
        m_lineHeight = -1;
        ++generation;
    }

private:
    mutable int m_lineHeight = -1;
};

// The canvas font: Arial, 16 pixels, bold.
QFont CanvasFont();

// Paints one item: the editing look (fill, texts, frames) or the picture look
// (a dotted frame, or a border frame). A hidden item draws nothing. A layer
// in the editing look may be given the part of it to paint (what the layers
// above leave; LayerOcclusion); an empty part paints nothing. A screen's
// dotted frame is drawn only within the part given (the area painted).
void DrawCell(QPainter &painter, const CCell &cell, const CellLook &look, const QRect *part = nullptr);

// Whether the item paints every pixel of its rectangle (a shown layer in the
// editing look without a video window over it), hiding what lies beneath.
bool PaintsOpaque(const CCell &cell);

// A screen's caption once more in its bottom-right corner (only within the
// area painted, when given), and for a screen in preview mode its split lines.
void DrawScreenExtras(QPainter &painter, const CCell &cell, const CellLook &look, const QRect *area = nullptr);

} // namespace slate
