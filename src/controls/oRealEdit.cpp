/*
 * Implements the limited numeric edit. Key presses must pass real_edit::AcceptsCharacter with a
 * Shape derived from the range, and confirmation (Return, Enter, Escape, or losing focus after an
 * edit) runs Validate. Validate parses the text, clamps it to the range and stores it; when
 * notifying it also rewrites the text and emits realEditChanged with the control id. SetRange and
 * SetValue use the same path without a signal.
 */
#include "controls/oRealEdit.h"

#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slate {

oRealEdit::oRealEdit(QWidget *parent) : QLineEdit(parent)
{
    ApplyDarkEditLook(this, 0);
    setMaxLength(m_shape.maxLength);
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textEdited, this, [this] {
        // The operator's change has reached the text.
        m_untouched = false;
        m_typed = false;
    });
}

void oRealEdit::SetRange(float value, float limitA, float limitB, COLORREF frameColour,
                         COLORREF alternateFrameColour)
{
    // Limits may come in either order: limits 10 and 2 give minimum 2 and maximum 10.
    m_minimum = std::min(limitA, limitB);
    m_maximum = std::max(limitA, limitB);
    m_frameColour = frameColour;
    m_alternateFrameColour = alternateFrameColour;
    m_frameWidth = 2;
    // The shape sets the maximum length and the accepted characters for this range, so it is
    // recomputed before setMaxLength and before the value is shown.
    m_shape = real_edit::ShapeForRange(m_minimum, m_maximum, m_decimal);
    setMaxLength(m_shape.maxLength);
    setTextMargins(m_frameWidth, 0, m_frameWidth, 0);
    SetValue(value);
    m_valid = true;
    setEnabled(true);
    update();
}

QString oRealEdit::format(float value) const
{
    if (m_decimal)
        return QString::number(double(value), 'f', 2);
    // Whole numbers truncate toward zero: 3.9 shows as 3, -3.9 as -3.
    return QString::number(int(std::trunc(value)));
}

void oRealEdit::showValue(float value)
{
    setText(format(value));
    end(false);
}

float oRealEdit::SetValue(float value)
{
    showValue(value);
    return Validate(false);
}

float oRealEdit::Validate(bool notify)
{
    bool ok = false;
    float value = text().trimmed().toFloat(&ok);
    // Unparsable or infinite text counts as 0 before clamping, so empty text with range 5..10
    // becomes 5.
    if (!ok || !std::isfinite(value))
        value = 0;
    bool clamped = false;
    if (value < m_minimum) {
        value = m_minimum;
        clamped = true;
    } else if (value > m_maximum) {
        value = m_maximum;
        clamped = true;
    }
    m_value = value;
    if (clamped || notify)
        showValue(value);
    if (notify)
        emit realEditChanged(ControlId(this));
    return value;
}

void oRealEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Confirmation; the window never sees these keys.
        if (m_untouched)
            end(false);
        else
            Validate(true);
        event->accept();
        return;
    case Qt::Key_Backspace:
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Delete:
        m_typed = true;
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)) {
        // Navigation, editing shortcuts: the ordinary handling.
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The span a key replaces is the selection, or an empty span at the cursor, so
    // AcceptsCharacter judges the text as it would become.
    int s = cursorPosition();
    int e = s;
    if (hasSelectedText()) {
        s = selectionStart();
        e = s + int(selectedText().size());
    }
    // Refused keys are still accepted so they go no further, and input of more than one character
    // is refused whole.
    if (typed.size() != 1 || !real_edit::AcceptsCharacter(text(), s, e, typed.at(0), m_shape)) {
        event->accept();
        return;
    }
    m_typed = true;
    QLineEdit::keyPressEvent(event);
}

void oRealEdit::focusInEvent(QFocusEvent *event)
{
    m_focused = true;
    QLineEdit::focusInEvent(event);
}

void oRealEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const bool hadFocus = m_focused;
    m_focused = false;
    // Only an edit that held focus and was edited validates and signals on leaving.
    if (hadFocus && !m_untouched)
        Validate(true);
}

void oRealEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (m_frameWidth != 0)
        PaintEditFrame(this, FrameColor());
}

} // namespace slate
