#include "workarea/CellPainter.h"

#include "controls/SkinColors.h"
#include "workarea/SplitPattern.h"

#include <QFontMetrics>
#include <QPainter>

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

void DrawTexts(QPainter &painter, const CCell &cell, const EdgeRect &r, const CellLook &look)
{
    painter.setFont(look.font);
    const QColor colour = cell.isSelected() ? Qt::black : (cell.m_bPreviewMode ? kTextGreen : Qt::black);
    painter.setPen(colour);
    const QString lines[4] = {cell.m_strLabel, cell.m_bShowExtra ? cell.m_strExtra : QString(), cell.PosText(),
                              cell.SizeText()};
    // Clipping costs; it is needed only where a text would pass the item's edges.
    const int lineHeight = look.metrics.height();
    bool clip = r.height() < 4 * lineHeight;
    for (int i = 0; i < 4 && !clip; ++i) {
        QStaticText &text = cell.m_paintedTexts[std::size_t(i)];
        if (text.text() != lines[i]) {
            text.setText(lines[i]);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), look.font);
        }
        clip = text.size().width() + 2 > r.width();
    }
    if (clip) {
        painter.save();
        painter.setClipRect(r.toQRect());
    }
    int y = r.top;
    for (int i = 0; i < 4; ++i) {
        if (i == 1 && !cell.m_bShowExtra)
            continue;
        QStaticText &text = cell.m_paintedTexts[std::size_t(i)];
        if (text.text() != lines[i]) {
            text.setText(lines[i]);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), look.font);
        }
        painter.drawStaticText(QPoint(r.left + 2, y), text);
        y += lineHeight;
    }
    if (clip)
        painter.restore();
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
        painter.fillRect(outer.toQRect(), look.fill);
        painter.fillRect(r.toQRect(), cell.isSelected() ? look.select : look.screen);
        if (!cell.m_bPreviewMode)
            DrawTexts(painter, cell, r, look);
    } else {
        if (cell.m_bLive && cell.m_sink)
            return; // its video window covers it
        painter.fillRect(r.toQRect(), cell.isSelected() ? look.select : look.fill);
        DrawTexts(painter, cell, r, look);
    }

    if (cell.m_bBorder) {
        Frame(painter, r, border);
    } else {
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
    if (label.text() != cell.m_strLabel) {
        label.setText(cell.m_strLabel);
        label.setTextFormat(Qt::PlainText);
        label.prepare(QTransform(), look.font);
    }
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
