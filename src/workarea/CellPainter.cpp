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

// A one-pixel frame on the rectangle's outer pixels.
void Frame(QPainter &painter, const EdgeRect &r, const QColor &colour)
{
    if (r.isEmpty())
        return;
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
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

// The item's text lines drawn over its fill, cut to the item. Glyph drawing is
// what a canvas of hundreds of items spends its time on, so the block is kept
// as an opaque picture and drawn again only when a text, the colours, the
// item's size or the font changed; then a paint only copies it.
void DrawTexts(QPainter &painter, const CCell &cell, const EdgeRect &r, const CellLook &look,
               const QColor &background)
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
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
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
    painter.drawImage(QPoint(r.left, r.top), cell.m_textBlock);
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
            painter.setPen(QPen(QColor(0, 128, 0), 0, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
        } else {
            Frame(painter, r, cell.m_bBorder ? border : kFrameOrange);
        }
        return;
    }

    const EdgeRect outer = cell.isScreen() ? r.grown(cell.m_rcSeamCanvas) : r;
    if (cell.isScreen()) {
        const QColor &face = cell.isSelected() ? look.select : look.screen;
        painter.fillRect(outer.toQRect(), look.fill);
        painter.fillRect(r.toQRect(), face);
        if (!cell.m_bPreviewMode)
            DrawTexts(painter, cell, r, look, face);
    } else {
        if (cell.m_bLive && cell.m_sink)
            return; // its video window covers it
        const QColor &face = cell.isSelected() ? look.select : look.fill;
        painter.fillRect(r.toQRect(), face);
        DrawTexts(painter, cell, r, look, face);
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
    painter.setPen(QPen(kFrameYellow, 1, Qt::DashDotLine));
    for (int x : lines.xs)
        painter.drawLine(x, r.top, x, r.bottom);
    for (int y : lines.ys)
        painter.drawLine(r.left, y, r.right, y);
}

} // namespace slate
