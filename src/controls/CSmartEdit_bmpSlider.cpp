/*
 * Keeps a line edit and a bitmap slider in step, in either integer mode or real mode; real mode
 * maps a decimal range onto slider positions 0 to 1000. The usual call order is SetSlider, then
 * SetRange or SetRealRange, then LinkSlider, because LinkSlider computes the span that real-mode
 * syncing uses. Slider moves arrive through OnSliderPos. Typed text is filtered per character by
 * class mask and is applied only when SyncSliderFromText is called.
 */
#include "controls/CSmartEdit_bmpSlider.h"

#include "controls/CBitmapSlider.h"
#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace slate {

std::uint16_t SmartEditClassOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 32)
        return SES_ALL;
    // Digits carry the numbers, signed, floating-point and hexadecimal bits, so any mask with one
    // of these accepts them.
    if (u >= '0' && u <= '9')
        return 0x55;
    if (u == 'E' || u == 'e')
        return 0x46;
    if ((u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f') || u == 'X' || u == 'x')
        return 0x42;
    if (c.isLetter())
        return 0x02;
    // A minus sign carries only the signed and floating-point bits, so the mask SES_NUMBERS (0x01)
    // drops it, while SES_NUMBERS | SES_SIGNED (0x11) accepts it.
    if (u == '-')
        return 0x14;
    if (u == '.')
        return 0x04;
    if (u == '_')
        return 0x28;
    return 0x08;
}

CSmartEdit_bmpSlider::CSmartEdit_bmpSlider(QWidget *parent) : QLineEdit(parent)
{
    ApplyDarkEditLook(this, 1);
}

bool CSmartEdit_bmpSlider::SetSlider(QWidget *window, int sliderId)
{
    if (window && parentWidget() != window)
        setParent(window);
    m_sliderId = sliderId;
    m_slider = qobject_cast<CBitmapSlider *>(FindControl(window, sliderId));
    if (m_slider)
        m_slider->SetBuddyEdit(this);
    return m_slider != nullptr;
}

void CSmartEdit_bmpSlider::SetRange(int minimum, int maximum, int steps)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_steps = steps;
}

void CSmartEdit_bmpSlider::SetRealRange(double minimum, double maximum, int steps)
{
    m_realMode = true;
    m_realMinimum = minimum;
    m_realMaximum = maximum;
    // For minimum 0 and maximum 50, slider position 500 stands for 25.0.
    m_realRange = maximum - minimum;
    m_minimum = 0;
    m_maximum = 1000;
    m_steps = steps;
}

bool CSmartEdit_bmpSlider::LinkSlider()
{
    if (!m_slider)
        return false;
    m_slider->SetBuddyEdit(this);
    m_range = m_maximum - m_minimum;
    m_slider->SetRange(m_minimum, m_maximum);
    // A range of 1000 with 10 steps gives a page of 100; zero steps makes the page the whole
    // range.
    m_slider->SetPageSize(m_steps != 0 ? m_range / m_steps : m_range);
    return true;
}

bool CSmartEdit_bmpSlider::SetValue(int value)
{
    // Values outside the range and calls made in real mode are rejected without changing the text.
    if (m_realMode || value < m_minimum || value > m_maximum)
        return false;
    setText(QString::number(value));
    SyncSliderFromText();
    return true;
}

bool CSmartEdit_bmpSlider::SetValueReal(double value)
{
    if (!m_realMode)
        return false;
    setText(QString::asprintf("%0.1f", value));
    SyncSliderFromText();
    return true;
}

QString CSmartEdit_bmpSlider::textFor(int position) const
{
    if (m_realMode)
        return QString::asprintf("%0.1f", position * m_realRange / 1000.0 + m_realMinimum);
    return QString::number(position);
}

bool CSmartEdit_bmpSlider::OnSliderPos(int position, bool notify)
{
    m_value = position;
    if (m_realMode)
        m_realValue = position * m_realRange / 1000.0 + m_realMinimum;
    setText(textFor(position));
    // Passing notify as false updates the text silently.
    if (notify)
        emit smartEditChanged(m_sliderId);
    return true;
}

void CSmartEdit_bmpSlider::SyncSliderFromText()
{
    if (!m_slider)
        return;
    bool corrected = false;
    if (m_realMode) {
        bool ok = false;
        double real = text().trimmed().toDouble(&ok);
        // Text that does not parse counts as 0 and is then clamped into the range.
        if (!ok)
            real = 0;
        if (real < m_realMinimum) {
            real = m_realMinimum;
            corrected = true;
        } else if (real > m_realMaximum) {
            real = m_realMaximum;
            corrected = true;
        }
        m_realValue = real;
        // This needs m_range from LinkSlider. For the range -10 to 10 with m_range 1000, the text
        // 5 gives (5 + 10) * 1000 / 20 = 750, truncated toward zero.
        m_value = m_realRange != 0 ? int(std::trunc((real - m_realMinimum) * m_range / m_realRange)) : 0;
    } else {
        bool ok = false;
        int value = text().trimmed().toInt(&ok);
        if (!ok)
            value = 0;
        if (value < m_minimum) {
            value = m_minimum;
            corrected = true;
        } else if (value > m_maximum) {
            value = m_maximum;
            corrected = true;
        }
        m_value = value;
    }
    m_slider->SetPos(m_value);
    // The text is rewritten only after clamping, so an in-range entry keeps the form the operator
    // typed.
    if (corrected)
        setText(textFor(m_value));
}

void CSmartEdit_bmpSlider::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    for (const QChar c : typed) {
        // Every character of the key's text must pass. Keys with no text, such as arrows, have
        // nothing to check and always reach the base class.
        if (!(SmartEditClassOf(c) & m_accepted))
            return; // dropped without a sound
    }
    QLineEdit::keyPressEvent(event);
}

void CSmartEdit_bmpSlider::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    PaintEditFrame(this, 0x1E1E1E);
}

} // namespace slate
