#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace slate {

// Fills rect top to bottom in bands of bandHeight rows, each a solid step from
// `from` toward `to`. Like the panels have always drawn it, each band reaches
// one column past the rectangle's right edge.
void FillGradientRect(QPainter &painter, const QRect &rect, const QColor &from, const QColor &to,
                      const int &bandHeight);

} // namespace slate
