/*
 * Paints a custom push button into an off-screen buffer and tracks the hover, pressed, checked and
 * focus states that choose its colours. Six colour slots indexed by ColorIndex give the background
 * and caption for each state. restoreDefaultColors fills them from the application palette at
 * construction and again whenever that palette changes. Hover counts only for flat buttons and is
 * dropped on leave, focus loss, disabling and window deactivation. paintEvent lays down
 * background, the two-band face, the frame, the icon and the caption in that order, each over the
 * one before.
 */
#include "controls/CButtonST.h"

#include "controls/CMemuDC.h"
#include "controls/ControlIdMap.h"
#include "controls/GradientFill.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace slate {

namespace {
// Gap left of the icon when there is a caption; sizeHint adds it as well.
constexpr int kImageOriginX = 3;
// A pressed button outside check mode shifts its icon and caption one pixel down and right.
constexpr QPoint kPressedOffset(1, 1);

// Windows-style rectangle edges: right and bottom are one past the last pixel.
struct Edges
{
    int left, top, right, bottom;
};
// Example: QRect(0, 0, 10, 5) gives right 10 and bottom 5, where QRect::right() would be 9.
Edges edgesOf(const QRect &r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void hLine(QPainter &p, int x0, int x1, int y, const QColor &c)
{
    // An empty or reversed span draws nothing; vLine follows the same rule.
    if (x1 > x0)
        p.fillRect(QRect(x0, y, x1 - x0, 1), c);
}
void vLine(QPainter &p, int x, int y0, int y1, const QColor &c)
{
    if (y1 > y0)
        p.fillRect(QRect(x, y0, 1, y1 - y0), c);
}
} // namespace

CButtonST::CButtonST(QWidget *parent) : QAbstractButton(parent)
{
    restoreDefaultColors();
    // Hover comes from enterEvent and leaveEvent, not from Qt's hover events.
    setAttribute(Qt::WA_Hover, false);
    setMouseTracking(true);
}

void CButtonST::AttachStyle(unsigned templateStyle)
{
    // The low five bits hold the type; bit 0x2 lies inside them, so a check-box style keeps its
    // type and also turns on check mode.
    m_buttonType = templateStyle & 0x1F;
    if (templateStyle & 0x2)
        SetCheckMode(true);
    // Type 1 marks the default button and is then handled as type 0.
    if (m_buttonType == 1) {
        m_defaultButton = true;
        m_buttonType = 0;
    }
    update();
}

quint32 CButtonST::SetIcon(int iconId)
{
    // Cleared first, so a missing or unreadable icon leaves the button with none.
    m_icon = QPixmap();
    // Example: iconId 12 looks for ":/icon/12".
    const QString path = QStringLiteral(":/icon/%1").arg(iconId);
    if (QFile::exists(path)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            update();
            return 1;
        }
        m_icon = QPixmap::fromImage(image);
    }
    update();
    return 0;
}

void CButtonST::SetIcon(const QPixmap &icon)
{
    m_icon = icon;
    update();
}

void CButtonST::SetFlat(bool flat)
{
    m_flat = flat;
    if (!flat)
        m_hovered = false;
    update();
}

void CButtonST::SetColor(int index, COLORREF colour)
{
    // An out-of-range index is ignored here, and GetColor returns 0 for it.
    if (index < 0 || index >= int(m_colors.size()))
        return;
    m_colors[size_t(index)] = colour;
    update();
}

COLORREF CButtonST::GetColor(int index) const
{
    return index >= 0 && index < int(m_colors.size()) ? m_colors[size_t(index)] : 0;
}

void CButtonST::SetCheckMode(bool on)
{
    m_checkMode = on;
    // Making the button checkable lets QAbstractButton toggle it on each click.
    setCheckable(on);
    update();
}

void CButtonST::SetChecked(bool checked)
{
    // Outside check mode the request changes nothing, but the button still repaints.
    if (m_checkMode)
        setChecked(checked);
    update();
}

void CButtonST::SetTooltipText(const QString &text)
{
    setToolTip(PlainToolTip(text));
}

void CButtonST::DrawBorder(bool draw)
{
    m_drawBorder = draw;
    update();
}

QSize CButtonST::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    // Example: a 40 x 14 caption with a 16 x 16 icon gives 40 + 16 + 16 + 3 = 75 wide and 16 + 10
    // = 26 high.
    return QSize(text.width() + 16 + (m_icon.isNull() ? 0 : m_icon.width() + kImageOriginX),
                 std::max(text.height(), m_icon.height()) + 10);
}

void CButtonST::restoreDefaultColors()
{
    const QPalette pal = QApplication::palette(this);
    const COLORREF face = RefFromColor(pal.color(QPalette::Button));
    const COLORREF text = RefFromColor(pal.color(QPalette::ButtonText));
    // The order follows ColorIndex: every background slot gets the button face colour and every
    // caption slot the button text colour.
    m_colors = {face, text, face, text, face, text};
}

void CButtonST::setHovered(bool hovered)
{
    // Repaints only on a real change.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

void CButtonST::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Non-flat and disabled buttons never light up.
    if (!m_flat || !isEnabled())
        return;
    // A drag that started elsewhere does not light the button.
    if ((QApplication::mouseButtons() & Qt::LeftButton) && !m_hovered)
        return;
    // With m_alwaysTrack set, the button lights even when no window of the application is active.
    if (m_alwaysTrack || QApplication::activeWindow())
        setHovered(true);
}

void CButtonST::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_flat)
        setHovered(false);
}

void CButtonST::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (m_flat)
        setHovered(false);
}

void CButtonST::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken before the base class handles the press, so the focus frame shows while the
    // button is held.
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QAbstractButton::mousePressEvent(event);
}

void CButtonST::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        // A button that becomes disabled drops its hover, so it cannot stay lit.
        if (!isEnabled())
            setHovered(false);
        break;
    case QEvent::ActivationChange:
        // A flat button loses its hover when its window stops being active.
        if (m_flat && !isActiveWindow())
            setHovered(false);
        break;
    default:
        break;
    }
}

bool CButtonST::event(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange) {
        // The system's colours changed: every colour returns to its default.
        restoreDefaultColors();
        update();
    }
    return QAbstractButton::event(event);
}

void CButtonST::drawFace(QPainter &p, const QRect &r)
{
    const Edges e = edgesOf(r);
    const int half = (e.bottom - e.top) / 2; // an absolute y, as the face has always been cut
    // Example with r from y 1 to 29: half is 14, so the upper band covers rows 1 to 13 and the
    // lower band rows 14 to 27.
    FillGradientRect(p, QRect(e.left, e.top, e.right - e.left, half - e.top),
                     ColorFromRef(skin::kFaceUpperStart), ColorFromRef(skin::kFaceUpperEnd), 1);
    FillGradientRect(p, QRect(e.left, half, e.right - e.left, half),
                     ColorFromRef(skin::kFaceLowerStart), ColorFromRef(skin::kFaceLowerEnd), 1);
}

void CButtonST::drawBorder(QPainter &p, const QRect &r, bool pressed)
{
    const QPalette &pal = palette();
    const QColor highlight = pal.color(QPalette::Light);
    const QColor light3d = pal.color(QPalette::Midlight);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor darkShadow = pal.color(QPalette::Shadow);
    const Edges e = edgesOf(r);
    // A one-pixel frame with top and left in the first colour. The bottom and right lines are
    // drawn last and take the two far corners.
    auto frame1 = [&](const QColor &topLeft, const QColor &bottomRight) {
        hLine(p, e.left, e.right - 1, e.top, topLeft);
        vLine(p, e.left, e.top, e.bottom - 1, topLeft);
        hLine(p, e.left, e.right, e.bottom - 1, bottomRight);
        vLine(p, e.right - 1, e.top, e.bottom, bottomRight);
    };
    // Pressed looks sunken: a flat button gets shadow at top-left and highlight at bottom-right,
    // and only while borders are on; a non-flat one gets a plain shadow frame.
    if (pressed) {
        if (m_flat) {
            if (m_drawBorder)
                frame1(shadow, highlight);
        } else {
            frame1(shadow, shadow);
        }
        return;
    }
    // A flat button that is not pressed gets a raised one-pixel frame, and only while borders are
    // on.
    if (m_flat) {
        if (m_drawBorder)
            frame1(highlight, shadow);
        return;
    }
    // Two-pixel 3D frame.
    hLine(p, e.left, e.right - 1, e.top, highlight);
    vLine(p, e.left, e.top, e.bottom - 1, highlight);
    hLine(p, e.left + 1, e.right - 2, e.top + 1, light3d);
    vLine(p, e.left + 1, e.top + 1, e.bottom - 2, light3d);
    hLine(p, e.left + 1, e.right - 1, e.bottom - 2, shadow);
    vLine(p, e.right - 2, e.top + 1, e.bottom - 1, shadow);
    hLine(p, e.left, e.right, e.bottom - 1, darkShadow);
    vLine(p, e.right - 1, e.top, e.bottom, darkShadow);
}

void CButtonST::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    CMemuDC dc(&target);
    QPainter &p = *dc.painter();
    p.setFont(font());

    // A checked button in check mode paints as pressed.
    const bool pressed = isDown() || (m_checkMode && isChecked());
    const bool focused = hasFocus();
    const bool disabled = !isEnabled();
    // Only buttons outside check mode shift when pressed, so a checked selector is not drawn
    // offset.
    const bool shifted = pressed && !m_checkMode;

    QRect r = rect();
    // A focused or default non-flat button gets a black outer line, and everything else is drawn
    // one pixel further in.
    if (!m_flat && (focused || m_defaultButton)) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    // Pressed or hovered wins over focused.
    const int bkIndex = (pressed || m_hovered) ? BTNST_COLOR_BK_IN
                        : focused              ? BTNST_COLOR_BK_FOCUS
                                               : BTNST_COLOR_BK_OUT;
    p.fillRect(r, ColorFromRef(m_colors[size_t(bkIndex)]));
    drawFace(p, r);
    drawBorder(p, r, pressed);

    QRect captionRect = r;
    if (!m_icon.isNull()) {
        const int w = m_icon.width();
        const int h = m_icon.height();
        // An icon without caption is centred horizontally: in an 80-pixel-wide r a 16-pixel icon
        // starts 32 pixels in. With a caption it starts 3 pixels in; vertically it is always
        // centred.
        QPoint at(text().isEmpty() ? r.left() + (r.width() - w) / 2 : r.left() + kImageOriginX,
                  r.top() + (r.height() - h) / 2);
        if (!text().isEmpty())
            captionRect.setLeft(captionRect.left() + w + kImageOriginX);
        if (shifted)
            at += kPressedOffset;
        if (disabled) {
            QStyleOption option;
            option.initFrom(this);
            // The style derives the greyed icon from the normal one.
            p.drawPixmap(at, style()->generatedIconPixmap(QIcon::Disabled, m_icon, &option));
        } else {
            p.drawPixmap(at, m_icon);
        }
    }

    if (text().isEmpty())
        return;
    if (shifted)
        captionRect.translate(kPressedOffset);
    // The caption is centred and wraps onto more lines when it does not fit.
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (disabled) {
        // Disabled text is embossed: a light copy one pixel down and right, then the dark text
        // over it; the colour slots are not used.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(captionRect.translated(1, 1), flags, text());
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(captionRect, flags, text());
        return;
    }
    const int fgIndex = (pressed || m_hovered) ? BTNST_COLOR_FG_IN
                        : focused              ? BTNST_COLOR_FG_FOCUS
                                               : BTNST_COLOR_FG_OUT;
    p.setPen(ColorFromRef(m_colors[size_t(fgIndex)]));
    p.drawText(captionRect, flags, text());
}

} // namespace slate
