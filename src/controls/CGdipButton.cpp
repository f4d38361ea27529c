/*
 * Implements the picture button and its colour helpers. The button stretches a stored PNG over
 * itself. While hovered it draws a cached, brightened copy; with the disabled look it draws a
 * faded greyscale copy; and it shows an alternate picture when the checked state or a press-toggle
 * asks for it. Each state setter calls update(), and paintEvent picks the picture from the flags
 * at paint time. Presses change the checked and alternate flags before the base class handles
 * them.
 */
#include "controls/CGdipButton.h"

#include "controls/CMemuDC.h"
#include "controls/ControlIdMap.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace slate {

namespace {
int brighten(int c)
{
    // Scales a channel up by 5 % and adds 5 % of full range, clamped to a byte: 200 gives 222, and
    // 250 gives 275 clamped to 255.
    return std::clamp(int(c * 1.05 + 0.05 * 255), 0, 255);
}
} // namespace

QImage BrightenedImage(const QImage &source)
{
    // Converting first lets each scanline be read as 32-bit QRgb values, whatever the source
    // format was.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgba(brighten(qRed(c)), brighten(qGreen(c)), brighten(qBlue(c)), qAlpha(c));
        }
    }
    return out;
}

constexpr double kDisabledOpacity = 0.4;

QImage GreyscaleImage(const QImage &source)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            // Weighted luminance with alpha kept: pure red (255,0,0) becomes grey 76.
            const int grey = std::clamp(int(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c)), 0, 255);
            line[x] = qRgba(grey, grey, grey, qAlpha(c));
        }
    }
    return out;
}

void CheckOnlyButton(std::initializer_list<CGdipButton *> group, const CGdipButton *chosen)
{
    // Null entries are skipped, and a null chosen clears every button. SetChecked repaints only
    // the buttons whose state actually changes.
    for (CGdipButton *button : group)
        if (button)
            button->SetChecked(button == chosen);
}

CGdipButton::CGdipButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_NoSystemBackground); // the parent's look shows through transparent pixels
}

CGdipButton::~CGdipButton() = default;

bool CGdipButton::Create(const QString &caption, const QRect &rect, QWidget *parent, int controlId)
{
    // Without a parent the button is left untouched and false is returned.
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    setText(caption);
    SetControlId(this, controlId);
    show();
    return true;
}

bool CGdipButton::LoadStdImage(int pngResourceId)
{
    // The holder is made on first use and reused afterwards. After a failed load its picture is
    // null, so imageFor passes it over.
    if (!m_stdImage)
        m_stdImage = std::make_unique<CGdiPlusBitmapResource>();
    const bool ok = m_stdImage->Load(pngResourceId);
    update();
    return ok;
}

bool CGdipButton::LoadAltImage(int pngResourceId)
{
    if (!m_altImage)
        m_altImage = std::make_unique<CGdiPlusBitmapResource>();
    // Set even when the load fails; imageFor then falls back to the standard picture.
    m_hasAlternate = true;
    const bool ok = m_altImage->Load(pngResourceId);
    update();
    return ok;
}

void CGdipButton::EnableToggle(bool on)
{
    m_toggle = on;
    update();
}

void CGdipButton::EnableRadio(bool on)
{
    m_radio = on;
    update();
}

void CGdipButton::SetChecked(bool checked)
{
    // Groups set every button's state at each choice: only a change repaints.
    if (m_checked == checked)
        return;
    m_checked = checked;
    update();
}

void CGdipButton::SetPressToggle(bool on)
{
    m_pressToggle = on;
    // Starts from the alternate picture only if LoadAltImage was already called, so that load has
    // to come first.
    if (on && m_hasAlternate)
        m_showingAlternate = true;
    update();
}

void CGdipButton::EnableButton(bool enable)
{
    m_disabledLook = !enable;
    update();
}

void CGdipButton::SetCaptionColor(COLORREF colour)
{
    if (m_captionColor == colour)
        return;
    m_captionColor = colour;
    update();
}

void CGdipButton::SetCaptionFont(const QFont &font)
{
    setFont(font);
}

void CGdipButton::SetToolTipText(const QString &text)
{
    if (text.isEmpty())
        return;
    // An empty text leaves any earlier tooltip in place.
    setToolTip(PlainToolTip(text));
}

QSize CGdipButton::sizeHint() const
{
    if (m_stdImage && !m_stdImage->isNull())
        return m_stdImage->image().size();
    // With no loaded standard picture the button asks for a size of 80x32.
    return QSize(80, 32);
}

void CGdipButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void CGdipButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void CGdipButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // With both modes on, radio wins, because it runs after the toggle and forces the flag to
        // true.
        if (m_toggle)
            m_checked = !m_checked;
        if (m_radio)
            m_checked = true;
        // One flip per press, whichever picture the press starts from.
        if (m_pressToggle && m_hasAlternate)
            m_showingAlternate = !m_showingAlternate;
    }
    // The base class runs after the flags change, so the signals it emits see the new state.
    QAbstractButton::mousePressEvent(event);
}

const QImage *CGdipButton::imageFor(bool alternate) const
{
    if (alternate && m_altImage && !m_altImage->isNull())
        return &m_altImage->image();
    if (m_stdImage && !m_stdImage->isNull())
        return &m_stdImage->image();
    return nullptr; // never draw from a picture that did not load
}

const QImage &CGdipButton::hoverPicture(bool alternate)
{
    QImage &slot = alternate ? m_altHover : m_stdHover;
    // Rebuilt only when missing or when the widget has been resized. The picture is scaled to the
    // widget size before brightening, which is why it is drawn unscaled at the top-left.
    if (slot.isNull() || slot.size() != size()) {
        const QImage *source = imageFor(alternate);
        if (source)
            slot = BrightenedImage(source->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return slot;
}

void CGdipButton::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    CMemuDC dc(&target);
    QPainter &p = *dc.painter();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    const bool pressed = isDown();

    if (m_disabledLook) {
        // Faded and grey, so it never passes for a button that takes a click.
        if (const QImage *image = imageFor(false)) {
            p.setOpacity(kDisabledOpacity);
            p.drawImage(r, GreyscaleImage(*image));
            p.setOpacity(1.0);
        }
        drawCaption(p, pressed);
        return;
    }
    // For radio and toggle buttons the picture follows the checked flag, except while pressed,
    // when the last picture stays in place.
    if (!pressed && (m_radio || m_toggle))
        m_showingAlternate = m_checked;
    // If the alternate is wanted but none was loaded, the standard picture is shown.
    const bool alternate = m_showingAlternate && m_hasAlternate;
    // A pressed button shows the plain picture rather than the hover copy, so the press is
    // visible.
    if (m_hovering && !pressed) {
        const QImage &hover = hoverPicture(alternate);
        if (!hover.isNull())
            p.drawImage(r.topLeft(), hover);
    } else if (const QImage *image = imageFor(alternate)) {
        p.drawImage(r, *image);
    }
    if (!text().isEmpty())
        drawCaption(p, pressed);
}

void CGdipButton::drawCaption(QPainter &p, bool pressed)
{
    QRect textRect = rect();
    if (!pressed)
        textRect.translate(-1, -1); // so a pressed caption sits one pixel lower and right
    p.setFont(font());
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // Disabled captions draw a shadow one pixel down and right, then the palette's dark colour on
    // top.
    if (m_disabledLook) {
        p.setPen(ColorFromRef(skin::kDisabledCaptionShadow));
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(textRect, flags, text());
        return;
    }
    p.setPen(ColorFromRef(m_captionColor));
    p.drawText(textRect, flags, text());
}

} // namespace slate
