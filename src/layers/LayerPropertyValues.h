#pragma once

#include "device/tables/LayerInfo.h"

#include <QString>

namespace slate {

// What the layer properties panel shows of a layer's zoom: per cent of the
// source (100 the whole source, 1000 a tenth) and the pan across the part
// left over (0 the left or top edge, 100 the right or bottom).
struct LayerZoomView {
    double zoomH = 100.0;
    double zoomV = 100.0;
    double panH = 0.0;
    double panV = 0.0;
};

// A zoom size of 0 (a report or file that gives none) shows as the whole
// source; the pan of a whole source is its offset against the full width.
LayerZoomView ZoomViewOf(const _LAYER_INFO &layer);

// An edit's decimal value in tenths, as the field operations take it:
// computed in single precision and cut towards zero.
int TenthsOf(double value);

// The integer in a text (an optional sign, then its leading digits; 0 when
// none) plus delta, as the edit then shows it.
QString SteppedEditText(const QString &text, int delta);

} // namespace slate
