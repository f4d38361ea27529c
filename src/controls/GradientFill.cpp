/*
 * Paints a vertical gradient as solid bands, each band's colour a linear step from `from` toward
 * `to` by its index.
 */
#include "controls/GradientFill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slate {

namespace {
int step(int from, int to, int band, double bands)
{
    const double value = from + band * double(to - from) / bands;
    return std::clamp(int(std::trunc(value)), 0, 255);
}
} // namespace

void FillGradientRect(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                      const int &bandHeight)
{
    const int height = rect.height();
    if (height <= 0 || bandHeight <= 0)
        return; // nothing to fill, and no division by a zero band count
    // Example: height 10 and band height 4 give bands = 2.5 and bands over rows 0–4, 4–8 and 8–10.
    // Going from 0 to 255, their values are 0, 102 and 204, so `to` itself is never reached.
    const double bands = double(height) / bandHeight;
    const int top = rect.top();
    const int bottom = top + height;
    const int lastBand = int(bands);
    for (int i = 0; i <= lastBand; ++i) {
        const int y0 = std::min(top + i * bandHeight, bottom);
        const int y1 = std::min(top + (i + 1) * bandHeight, bottom);
        // When the height divides evenly, the extra band starts at the bottom and is skipped here.
        if (y1 <= y0)
            continue;
        const QColor colour(step(from.red(), to.red(), i, bands), step(from.green(), to.green(), i, bands),
                            step(from.blue(), to.blue(), i, bands));
        painter.fillRect(QRect(rect.left(), y0, rect.width() + 1, y1 - y0), colour);
    }
}

} // namespace slate
