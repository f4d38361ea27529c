/*
 * Stores a text a widget draws itself, and asks for a repaint of its area only when the value
 * differs.
 */
#include "controls/PaintedText.h"

#include <QWidget>

namespace slate {

bool SetPaintedText(QWidget *widget, QString &text, const QString &value, const QRect &where)
{
    if (text == value)
        return false;
    text = value;
    if (widget)
        widget->update(where);
    return true;
}

} // namespace slate
