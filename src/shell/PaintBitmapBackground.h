#pragma once

class QImage;
class QPainter;
class QRect;
class QWidget;

namespace slate {

class StretchedPicture;

// The background of the small dark dialogs: the upper-left corner of the
// background picture at its own scale, as large as the window; the plain
// background colour where the picture is missing or too small.
void PaintBitmapBackground(QWidget *window, QPainter &painter);

// The main window's background: the picture stretched over the client area,
// then at its own scale from the top-left corner, so it shows at its natural
// size and stretched only where the client area is larger than it. The plain
// background colour when the picture is missing. With `kept`, the stretched
// picture is kept at the client's size, so a paint of a small part (a label
// that changed) copies that part instead of scaling the whole picture again.
void PaintStretchedBackground(QPainter &painter, const QRect &client, const QImage &picture,
                              StretchedPicture *kept = nullptr);

// All of the main window under its controls: the stretched background and
// the separator lines above and below the work area.
void PaintMainWindowBackground(QPainter &painter, const QRect &client, const QImage &picture,
                               const QRect &workArea, StretchedPicture *kept = nullptr);

} // namespace slate
