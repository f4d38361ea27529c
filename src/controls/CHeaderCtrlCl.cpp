/*
 * Paints the list header. Each visible section gets a vertical gradient that starts at the start
 * colour and darkens by m_step per pixel row. On top goes its title in a bold skin font, placed by
 * the column's format character. The strip to the right of the last section gets the same
 * gradient. Titles come from the header's own list, filled by AddColumn and SetHeading, and fall
 * back to the model's header data past its end. The hinted height only grows until the font or
 * scale is set again.
 */
#include "controls/CHeaderCtrlCl.h"

#include "controls/SkinFonts.h"

#include <QPainter>

#include <algorithm>

namespace slate {

CHeaderCtrlCl::CHeaderCtrlCl(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void CHeaderCtrlCl::AddColumn(const QString &heading, QChar format)
{
    m_headings.append(heading);
    m_format.append(format);
}

void CHeaderCtrlCl::SetHeading(int column, const QString &heading)
{
    if (column < 0 || column >= m_headings.size())
        return;
    m_headings[column] = heading;
    viewport()->update();
}

Qt::Alignment CHeaderCtrlCl::ColumnAlignment(int column) const
{
    // With format "02", column 0 aligns left, column 1 right, and column 5 (past the end) is
    // centred.
    const QChar c = column >= 0 && column < m_format.size() ? m_format.at(column) : QChar('1');
    if (c == QLatin1Char('0'))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (c == QLatin1Char('2'))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignCenter;
}

void CHeaderCtrlCl::SetHeightScale(float scale)
{
    m_heightScale = scale;
    // Clearing the remembered height lets a smaller scale shrink the header.
    m_tallest = 0;
    updateGeometry();
    viewport()->update();
}

void CHeaderCtrlCl::SetFontHW(int height, int width)
{
    m_fontHeight = height;
    m_fontWidth = width;
    // Like a new scale, a new font height clears the remembered height so the hint is measured
    // again.
    m_tallest = 0;
    viewport()->update();
}

QColor CHeaderCtrlCl::RowColor(int row) const
{
    const int d = m_step * row;
    // With the defaults 171,199,235 and step 8, row 10 is 91,119,155; by row 30 every channel has
    // reached 0.
    return QColor(std::max(0, m_r - d), std::max(0, m_g - d), std::max(0, m_b - d));
}

QSize CHeaderCtrlCl::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // As tall as the tallest titles it has had: a language whose titles are
    // lower (English after Chinese) leaves the rows where they are, so the
    // list below repaints nothing when only the titles change.
    m_tallest = std::max(m_tallest, int(hint.height() * m_heightScale));
    hint.setHeight(m_tallest);
    return hint;
}

void CHeaderCtrlCl::paintGradient(QPainter *painter, int left, int right, int top, int bottom) const
{
    if (right <= left)
        return;
    // The bottom row is included. Rows are counted from top, so every section starts at the start
    // colour.
    for (int y = top; y <= bottom; ++y)
        painter->fillRect(QRect(left, y, right - left, 1), RowColor(y - top));
}

void CHeaderCtrlCl::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(viewport());
        // The background goes down first, so the one-pixel gaps between sections show it.
        p.fillRect(viewport()->rect(), ColorFromRef(skin::kBackground));
    }
    QHeaderView::paintEvent(event);
    // Past the last column the header carries the same gradient.
    QPainter p(viewport());
    // Right edge of the furthest visible section in viewport pixels. Starting one pixel past it
    // keeps the divider column seen between sections.
    int lastRight = 0;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            lastRight = std::max(lastRight, sectionViewportPosition(i) + sectionSize(i));
    paintGradient(&p, lastRight + 1, viewport()->width(), 0, viewport()->height() - 1);
}

void CHeaderCtrlCl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    // The first pixel column keeps the background: a thin line between columns.
    paintGradient(painter, rect.left() + 1, rect.left() + rect.width(), rect.top(), rect.bottom());
    QFont font = HeadingFont();
    painter->setFont(font);
    painter->setPen(ColorFromRef(m_textColour));
    const Qt::Alignment align = ColumnAlignment(logicalIndex);
    QRect textRect = rect;
    if (align & Qt::AlignLeft)
        textRect.setLeft(rect.left() + 3);
    else if (align & Qt::AlignRight)
        textRect.setRight(rect.right() - 3);
    // A title from the header's own list wins; past its end the model's header data is used, or an
    // empty string when there is no model.
    const QString heading = logicalIndex < m_headings.size()
                                ? m_headings.at(logicalIndex)
                                : model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString()
                                          : QString();
    painter->drawText(textRect, int(align) | Qt::TextSingleLine, heading);
    painter->restore();
}

QFont CHeaderCtrlCl::HeadingFont() const { return SkinFont(m_fontHeight, QFont::Bold); }

} // namespace slate
