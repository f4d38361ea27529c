#include "workarea/CellPainter.h"

#include "controls/SkinColors.h"
#include "workarea/SplitPattern.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slate {
namespace {

const QColor kTextGreen(0, 128, 0);
const QColor kFrameYellow(255, 255, 0);
const QColor kFrameOrange(239, 156, 0);
// Made once: a pen per item and paint is measurable at wall scale.
// The dotted frame of a screen in the layer view: one dot in three, as a
// dotted pen draws it, but copied from a ready line (dashes are stroked
// slowly, and the layer view has a frame per screen).
const QImage &ScreenDots(bool vertical)
{
    static const QImage lines[2] = {[] {
                                        QImage dots(4096, 1, QImage::Format_ARGB32_Premultiplied);
                                        dots.fill(Qt::transparent);
                                        for (int x = 0; x < dots.width(); x += 3)
                                            dots.setPixelColor(x, 0, QColor(0, 128, 0));
                                        return dots;
                                    }(),
                                    [] {
                                        QImage dots(1, 4096, QImage::Format_ARGB32_Premultiplied);
                                        dots.fill(Qt::transparent);
                                        for (int y = 0; y < dots.height(); y += 3)
                                            dots.setPixelColor(0, y, QColor(0, 128, 0));
                                        return dots;
                                    }()};
    return lines[vertical ? 1 : 0];
}
const QPen &SplitLinePen()
{
    static const QPen pen(kFrameYellow, 1, Qt::DashDotLine);
    return pen;
}

// A one-pixel frame on the rectangle's outer pixels, as four filled strips:
// no pen is made or set, which a canvas of hundreds of items would pay for
// once per frame.
void Frame(QPainter &painter, const EdgeRect &r, const QColor &colour)
{
    if (r.isEmpty())
        return;
    const int w = r.width(), h = r.height();
    painter.fillRect(QRect(r.left, r.top, w, 1), colour);
    if (h > 1)
        painter.fillRect(QRect(r.left, r.top + h - 1, w, 1), colour);
    if (h > 2) {
        painter.fillRect(QRect(r.left, r.top + 1, 1, h - 2), colour);
        if (w > 1)
            painter.fillRect(QRect(r.left + w - 1, r.top + 1, 1, h - 2), colour);
    }
}

void DottedFrame(QPainter &painter, const EdgeRect &r)
{
    if (r.isEmpty())
        return;
    const QImage &across = ScreenDots(false);
    const QImage &down = ScreenDots(true);
    const int w = r.width(), h = r.height();
    // Longer sides than a line (a zoomed-in screen) take it again.
    for (int x = 0; x < w; x += across.width()) {
        const QRect piece(0, 0, std::min(across.width(), w - x), 1);
        painter.drawImage(QPoint(r.left + x, r.top), across, piece);
        painter.drawImage(QPoint(r.left + x, r.top + h - 1), across, piece);
    }
    for (int y = 0; y < h; y += down.height()) {
        const QRect piece(0, 0, 1, std::min(down.height(), h - y));
        painter.drawImage(QPoint(r.left, r.top + y), down, piece);
        painter.drawImage(QPoint(r.left + w - 1, r.top + y), down, piece);
    }
}

// Fills `outer` except `hole` (which lies inside it) in up to four strips:
// what the hole gets is drawn there anyway.
void FillAround(QPainter &painter, const QRect &outer, const QRect &hole, const QColor &colour)
{
    if (hole.isEmpty()) {
        painter.fillRect(outer, colour);
        return;
    }
    const QRect h = hole.intersected(outer);
    if (h.top() > outer.top())
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), h.top() - outer.top()), colour);
    if (h.bottom() < outer.bottom())
        painter.fillRect(QRect(outer.left(), h.bottom() + 1, outer.width(), outer.bottom() - h.bottom()), colour);
    if (h.left() > outer.left())
        painter.fillRect(QRect(outer.left(), h.top(), h.left() - outer.left(), h.height()), colour);
    if (h.right() < outer.right())
        painter.fillRect(QRect(h.right() + 1, h.top(), outer.right() - h.right(), h.height()), colour);
}

// Lays a text out again only when it differs from the last painted one.
bool Prepare(QStaticText &text, const QString &line, const QFont &font)
{
    if (text.text() == line)
        return false;
    text.setText(line);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return true;
}

// True when any text of the item changed since the last paint.
bool PrepareTexts(const CCell &cell, const CellLook &look)
{
    bool changed = Prepare(cell.m_paintedTexts[0], cell.m_strLabel, look.font);
    if (cell.m_bShowExtra)
        changed |= Prepare(cell.m_paintedTexts[1], cell.m_strExtra, look.font);
    // The numbers are formatted only when the output rectangle moved.
    if (cell.m_paintedOutput != cell.m_rcOutput || cell.m_paintedTexts[2].text().isEmpty()) {
        changed |= Prepare(cell.m_paintedTexts[2], cell.PosText(), look.font);
        changed |= Prepare(cell.m_paintedTexts[3], cell.SizeText(), look.font);
        cell.m_paintedOutput = cell.m_rcOutput;
    }
    return changed;
}

// The item's text lines, as an opaque picture of the item's face colour cut
// to the item. Glyph drawing is what a canvas of hundreds of items spends its
// time on, so the block is kept and drawn again only when a text, the
// colours, the item's size or the font changed; then a paint only copies it.
// Null when no text fits.
const QImage *TextBlock(const CCell &cell, const EdgeRect &r, const CellLook &look, const QColor &background,
                        qreal dpr)
{
    const bool changed = PrepareTexts(cell, look);
    const QColor pen = cell.isSelected() || !cell.m_bPreviewMode ? QColor(Qt::black) : kTextGreen;
    const int lineHeight = look.metrics.height();
    const int lines = cell.m_bShowExtra ? 4 : 3;
    qreal textWidth = 0;
    for (int i = 0; i < 4; ++i)
        if (i != 1 || cell.m_bShowExtra)
            textWidth = std::max(textWidth, cell.m_paintedTexts[std::size_t(i)].size().width());
    const QSize block(std::min(int(std::ceil(textWidth)) + 2, r.width()), std::min(lines * lineHeight, r.height()));
    if (block.isEmpty())
        return nullptr;
    const CellTextKey key{block, background.rgb(), pen.rgb(), look.generation, dpr, cell.m_bShowExtra};
    if (changed || cell.m_textBlock.isNull() || !(cell.m_textBlockKey == key)) {
        QImage image(block * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(background);
        QPainter text(&image);
        text.setFont(look.font);
        text.setPen(pen);
        int y = 0;
        for (int i = 0; i < 4 && y < block.height(); ++i) {
            if (i == 1 && !cell.m_bShowExtra)
                continue;
            text.drawStaticText(QPoint(2, y), cell.m_paintedTexts[std::size_t(i)]);
            y += lineHeight;
        }
        text.end();
        cell.m_textBlock = std::move(image);
        cell.m_textBlockKey = key;
    }
    return &cell.m_textBlock;
}

// The item's face with its text block: the face is filled only where the
// block does not cover it.
void DrawFace(QPainter &painter, const CCell &cell, const EdgeRect &r, const CellLook &look, const QColor &face,
              bool withTexts)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage *block = withTexts ? TextBlock(cell, r, look, face, dpr) : nullptr;
    const QRect area = r.toQRect();
    if (!block) {
        painter.fillRect(area, face);
        return;
    }
    const QRect covered(QPoint(r.left, r.top), block->deviceIndependentSize().toSize());
    FillAround(painter, area, covered, face);
    painter.drawImage(covered.topLeft(), *block);
}

} // namespace

QFont CanvasFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void DrawCell(QPainter &painter, const CCell &cell, const CellLook &look)
{
    if (cell.isHidden())
        return;
    const EdgeRect r = cell.m_rcCanvas.normalized();
    const QColor border = ColorFromRef(cell.m_crBorder);

    if (cell.m_bPictureLook) {
        if (cell.isScreen() && cell.m_bPreviewMode) {
            DottedFrame(painter, r);
        } else {
            Frame(painter, r, cell.m_bBorder ? border : kFrameOrange);
        }
        return;
    }

    const EdgeRect outer = cell.isScreen() ? r.grown(cell.m_rcSeamCanvas) : r;
    if (cell.isScreen()) {
        const QColor &face = cell.isSelected() ? look.select : look.screen;
        if (outer != r)
            FillAround(painter, outer.toQRect(), r.toQRect(), look.fill);
        DrawFace(painter, cell, r, look, face, !cell.m_bPreviewMode);
    } else {
        if (cell.m_bLive && cell.m_sink)
            return; // its video window covers it
        const QColor &face = cell.isSelected() ? look.select : look.fill;
        DrawFace(painter, cell, r, look, face, true);
    }

    if (cell.m_bBorder) {
        Frame(painter, r, border);
    } else {
        if (outer != r) // a layer's orange frame would cover the yellow one
            Frame(painter, outer, kFrameYellow);
        Frame(painter, r, kFrameOrange);
    }
}

void DrawScreenExtras(QPainter &painter, const CCell &cell, const CellLook &look)
{
    if (cell.isHidden() || !cell.isScreen())
        return;
    const EdgeRect r = cell.m_rcCanvas.normalized();
    painter.save();
    painter.setClipRect(r.toQRect());
    painter.setFont(look.font);
    painter.setPen(kTextGreen);
    QStaticText &label = cell.m_paintedTexts[4];
    Prepare(label, cell.m_strLabel, look.font);
    const int width = int(label.size().width());
    painter.drawStaticText(QPoint(r.right - 2 - width, r.bottom - 2 - look.metrics.height()), label);
    painter.restore();

    if (!cell.m_bPreviewMode)
        return;
    const SplitLines lines = SplitLinesOf(r, cell.m_nSplitType);
    painter.setPen(SplitLinePen());
    for (int x : lines.xs)
        painter.drawLine(x, r.top, x, r.bottom);
    for (int y : lines.ys)
        painter.drawLine(r.left, y, r.right, y);
}

} // namespace slate
