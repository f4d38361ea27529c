#pragma once

#include <QRect>

namespace slate {

// Template positions in dialog units of the 8-point dialog font: 1.5 pixels
// across and 1.625 pixels down per unit.
constexpr int DluX(int x) { return x * 3 / 2; }
constexpr int DluY(int y) { return y * 13 / 8; }
inline QRect DluRect(int x, int y, int w, int h) { return QRect(DluX(x), DluY(y), DluX(w), DluY(h)); }

} // namespace slate
