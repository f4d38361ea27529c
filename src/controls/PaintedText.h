#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace slate {

// A text a widget draws itself (a caption, a tab, a label of a panel's
// picture): a new value repaints only where it is drawn, and the same value
// repaints nothing, so a language switch costs only what changed on screen.
// True when the text changed.
bool SetPaintedText(QWidget *widget, QString &text, const QString &value, const QRect &where);

} // namespace slate
