/*
 * Gives line edits the dark palette and a one-pixel painted frame. CMyEdit combines both and tells
 * its owner, by control id, whenever it loses focus.
 */
#include "controls/CMyEdit.h"

#include "controls/ControlIdMap.h"

#include <QPainter>

namespace slate {

void ApplyDarkEditLook(QLineEdit *edit, int inset)
{
    edit->setFrame(false);
    // The vertical centring is added to the edit's existing horizontal alignment.
    edit->setAlignment(edit->alignment() | Qt::AlignVCenter);
    edit->setTextMargins(inset, 0, inset, 0);
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, ColorFromRef(skin::kFace));
    pal.setColor(QPalette::Text, ColorFromRef(skin::kText));
    // A disabled edit sinks into the panel: its face and its text greyed.
    pal.setColor(QPalette::Disabled, QPalette::Base, ColorFromRef(skin::kBackground));
    pal.setColor(QPalette::Disabled, QPalette::Text, ColorFromRef(skin::kGreyText));
    edit->setPalette(pal);
}

void PaintEditFrame(QLineEdit *edit, COLORREF colour)
{
    QPainter p(edit);
    p.setPen(ColorFromRef(colour));
    p.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one keeps the right and bottom lines of the one-pixel pen inside
    // the widget.
    p.drawRect(edit->rect().adjusted(0, 0, -1, -1));
}

CMyEdit::CMyEdit(QWidget *parent) : QLineEdit(parent)
{
    ApplyDarkEditLook(this, 1);
}

void CMyEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    PaintEditFrame(this, skin::kFrame);
}

void CMyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The signal fires after the base class has handled the focus loss.
    emit editKillFocus(ControlId(this));
}

} // namespace slate
