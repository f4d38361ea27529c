#pragma once

class QWidget;
class QPainter;

namespace slate {

// The background of the small dark dialogs: the upper-left corner of the
// background picture at its own scale, as large as the window; the plain
// background colour where the picture is missing or too small.
void PaintBitmapBackground(QWidget *window, QPainter &painter);

} // namespace slate
