/*
 * Paints window backgrounds from the skin. Dialogs get their fixed picture over the background
 * colour; the main window gets its stretched picture, a natural-size copy and separator lines
 * around the work area.
 */
#include "shell/PaintBitmapBackground.h"

#include "controls/SkinColors.h"
#include "controls/SkinResources.h"
#include "controls/StretchedPicture.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace slate {

void PaintBitmapBackground(QWidget *window, QPainter &painter)
{
    // Loaded once on the first call and reused for every dialog painted afterwards.
    static const QImage picture = LoadPngResource(106);
    painter.fillRect(window->rect(), ColorFromRef(skin::kBackground));
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture, window->rect());
}

void PaintStretchedBackground(QPainter &painter, const QRect &client, const QImage &picture,
                              StretchedPicture *kept)
{
    if (picture.isNull()) {
        painter.fillRect(client, ColorFromRef(skin::kBackground));
        return;
    }
    if (kept)
        kept->Draw(painter, client, picture);
    else
        DrawStretched(painter, client, picture);
    // The natural-size copy is clipped to the client size, so the stretched picture shows only
    // beyond the picture's own edges.
    painter.drawImage(client.topLeft(), picture, QRect(QPoint(0, 0), client.size()));
}

void PaintMainWindowBackground(QPainter &painter, const QRect &client, const QImage &picture,
                               const QRect &workArea, StretchedPicture *kept)
{
    PaintStretchedBackground(painter, client, picture, kept);
    painter.setPen(QPen(ColorFromRef(0x141414), 2));
    // Lines two pixels wide, two pixels above the work area's top and three below its bottom,
    // across the full client width.
    painter.drawLine(0, workArea.top() - 2, client.width(), workArea.top() - 2);
    painter.drawLine(0, workArea.bottom() + 3, client.width(), workArea.bottom() + 3);
}

} // namespace slate
