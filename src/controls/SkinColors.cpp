/*
 * Converts between Qt colours and the 0x00BBGGRR form, and sets a window's palette to the skin's
 * dark scheme.
 */
#include "controls/SkinColors.h"

#include <QPalette>
#include <QWidget>

namespace slate {

QColor ColorFromRef(COLORREF ref)
{
    // Red is the low byte: 0x009CEF gives red 0xEF, green 0x9C and blue 0.
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

COLORREF RefFromColor(const QColor &colour)
{
    return RGBRef(colour.red(), colour.green(), colour.blue());
}

void ApplySkinPalette(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, ColorFromRef(skin::kBackground));
    pal.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
    pal.setColor(QPalette::Base, ColorFromRef(skin::kFace));
    pal.setColor(QPalette::Text, ColorFromRef(skin::kText));
    window->setPalette(pal);
}

} // namespace slate
