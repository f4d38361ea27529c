/*
 * Draws a group-box frame itself: filled bands in a chosen line width, with a gap in the top line
 * where a padded title sits. The setters store colours, font, alignment and width, then ask for a
 * repaint. titleSpan turns the alignment and the cached title width into the gap's columns and the
 * line's row, and both titleBand and paintEvent build on it. Any change of title or font resets
 * the cache to -1, so the next titleSpan measures again.
 */
#include "controls/CSxGroupBox.h"

#include "controls/CMemuDC.h"
#include "controls/SkinFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace slate {

CSxGroupBox::CSxGroupBox(QWidget *parent) : QWidget(parent)
{
    // Enabled and disabled colours start out equal, taken from the application palette's dark and
    // light roles.
    const QPalette pal = QApplication::palette(this);
    m_frame = m_disabledFrame = RefFromColor(pal.color(QPalette::Dark));
    m_light = m_disabledLight = RefFromColor(pal.color(QPalette::Light));
    m_titleFont = SkinPointFont(8, QFont::Normal, QStringLiteral("MS Sans Serif"));
    // Mouse events pass through the frame to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSxGroupBox::AttachStyle(unsigned templateStyle)
{
    // Only bits 0x300 count: 0x300 centres the title, 0x200 right-aligns it, and 0x100 or 0 both
    // give left.
    const unsigned bits = templateStyle & 0x300;
    if (bits == 0x300)
        m_alignment = AlignCenter;
    else if (bits == 0x200)
        m_alignment = AlignRight;
    else
        m_alignment = AlignLeft;
    update();
}

void CSxGroupBox::SetAlignment(Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CSxGroupBox::SetBorderColor(COLORREF frame, COLORREF light)
{
    m_frame = frame;
    m_light = light;
    update();
}

void CSxGroupBox::SetDisabledBorderColor(COLORREF frame, COLORREF light)
{
    m_disabledFrame = frame;
    m_disabledLight = light;
    update();
}

void CSxGroupBox::SetTextColor(COLORREF colour)
{
    m_titleColour = colour;
    update();
}

void CSxGroupBox::SetFont(const QFont &font)
{
    m_titleFont = font;
    m_titleWidth = -1;
    update();
}

void CSxGroupBox::SetLineWidth(int width)
{
    m_lineWidth = std::max(1, width);
    update();
}

void CSxGroupBox::ApplyDarkStyle()
{
    m_titleFont = SkinPointFont(10);
    m_titleWidth = -1;
    m_titleColour = skin::kText;
    m_frame = skin::kFrame;
    m_light = m_disabledLight;
    m_lineWidth = 2;
    update();
}

void CSxGroupBox::setText(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_titleWidth = -1;
    // Only the top line and the title over it change, not what the box holds.
    update(titleBand());
}

QRect CSxGroupBox::titleBand() const
{
    const int y = titleSpan().lineY;
    const int th = QFontMetrics(m_titleFont).height();
    // The title is centred on the line (raised by m_titleRise), its disabled shadow a pixel lower.
    const int bottom = std::max(y + m_lineWidth, y - m_titleRise - th / 2 + th + 1);
    return QRect(0, 0, width(), bottom + 1);
}

CSxGroupBox::TitleSpan CSxGroupBox::titleSpan() const
{
    // Measured with the same spaces that paintEvent adds, so an empty title still leaves a gap two
    // spaces wide in the top line.
    if (m_titleWidth < 0)
        m_titleWidth = QFontMetrics(m_titleFont).horizontalAdvance(QStringLiteral(" %1 ").arg(m_title));
    const int h0 = QFontMetrics(font()).height();
    const int w = m_titleWidth;
    const int left = 0;
    const int right = width();
    TitleSpan span{};
    // For a 200-pixel box and a 50-pixel title: right gives x 142 and d 192, centre gives 75 and
    // 125, left gives 8 and 58.
    switch (m_alignment) {
    case AlignRight:
        span.d = right - kTitleOffset;
        span.x = span.d - w;
        break;
    case AlignCenter:
        span.x = (right - w - left) / 2;
        span.d = span.x + w;
        break;
    case AlignLeft:
    default:
        span.x = left + kTitleOffset;
        span.d = span.x + w;
        break;
    }
    // The line sits at half the widget font's height, less one: a 13-pixel font puts it at row 5.
    span.lineY = h0 / 2 - 1;
    return span;
}

void CSxGroupBox::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    CMemuDC dc(&target);
    QPainter &p = *dc.painter();
    const TitleSpan span = titleSpan();
    const QColor pen = ColorFromRef(frameColor());
    const int lw = m_lineWidth;
    const int w = width();
    const int h = height();
    const int y = span.lineY;

    // Lines as filled bands of the line width, inside the box.
    p.fillRect(QRect(0, y, std::max(0, span.x), lw), pen);         // top, left of the title
    p.fillRect(QRect(span.d, y, std::max(0, w - span.d), lw), pen); // top, right of the title
    // The sides and bottom start at the line's row, so the frame's top corners meet the top line.
    p.fillRect(QRect(0, y, lw, h - y), pen);                         // left
    p.fillRect(QRect(w - lw, y, lw, h - y), pen);                    // right
    p.fillRect(QRect(0, h - lw, w, lw), pen);                        // bottom

    if (m_title.isEmpty())
        return;
    // The padding matches the measured width, so the text spans the gap left in the line.
    const QString shown = QStringLiteral(" %1 ").arg(m_title);
    p.setFont(m_titleFont);
    const int th = QFontMetrics(m_titleFont).height();
    if (isEnabled()) {
        p.setPen(ColorFromRef(m_titleColour));
        // Centred on the top line, not clipped.
        const QRect titleRect(span.x, y - m_titleRise - th / 2, span.d - span.x, th);
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, shown);
    } else {
        // A disabled title is drawn twice: first a light copy one pixel down and to the right,
        // then the palette's disabled dark colour on top of it.
        const QRect titleRect(span.x, y - th / 2, span.d - span.x, th);
        p.setPen(ColorFromRef(m_disabledLight));
        p.drawText(titleRect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
        p.setPen(palette().color(QPalette::Disabled, QPalette::Dark));
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
    }
}

} // namespace slate
