#include "shell/PaintBitmapBackground.h"

#include "controls/SkinColors.h"
#include "controls/SkinResources.h"

#include <QPainter>
#include <QWidget>

namespace slate {

void PaintBitmapBackground(QWidget *window, QPainter &painter)
{
    static const QImage picture = LoadPngResource(106);
    painter.fillRect(window->rect(), ColorFromRef(skin::kBackground));
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture, window->rect());
}

} // namespace slate
