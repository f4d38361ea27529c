#pragma once

#include "workarea/EdgeRect.h"

#include <array>

namespace slate {

// What a conversion to canvas pixels lost to rounding, output pixels, kept per
// item so that converting back gives the exact output values again.
struct ZoomRemainders {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const ZoomRemainders &, const ZoomRemainders &) = default;
};

// Output pixels per canvas pixel, per axis.
struct CanvasZoom {
    double x = 5.0;
    double y = 5.0;
    friend bool operator==(const CanvasZoom &, const CanvasZoom &) = default;
};

// Start zooms: layout types 0 and 2 ("uniform") and type 1 ("different").
inline constexpr double kStartZoomUniform = 5.0;
inline constexpr double kStartZoomDifferent = 20.0;
inline constexpr double kZoomWheelStep = 0.5;

// An item's output rectangle as it is stored: normalised, and a left or top
// below 1 set to 0 (the other edges stay).
EdgeRect NormalizeOutputRect(const EdgeRect &r);

// Output rectangle to canvas rectangle; updates the remainders. The right and
// bottom edges are pulled onto the client's edge when within one pixel of it
// and never pass it. Left and top output values of 0 or 1 give canvas 0.
EdgeRect OutputToCanvas(const EdgeRect &output, CanvasZoom zoom, const EdgeRect &client, ZoomRemainders &rem);

// OutputToCanvas with the conversions of single edges remembered: a wall's
// screens and layers share few distinct edges, and a load or a zoom change
// converts each of them many times. Gives what OutputToCanvas gives.
class OutputToCanvasMemo {
public:
    EdgeRect Convert(const EdgeRect &output, CanvasZoom zoom, const EdgeRect &client, ZoomRemainders &rem);

private:
    struct Axis {
        int oNear = 0, oFar = 0, clientFar = 0;
        double zoom = 0.0;
        int cNear = 0, cFar = 0, remNear = 0, remFar = 0;
        bool used = false;
    };
    void ConvertEdges(int oNear, int oFar, double zoom, int clientFar, int &cNear, int &cFar, int &remNear, int &remFar);
    std::array<Axis, 256> m_axes{};
};

// Canvas rectangle back to output pixels with the item's remainders. A canvas
// left or top of 0 or 1 gives output 0.
EdgeRect CanvasToOutput(const EdgeRect &canvas, CanvasZoom zoom, const ZoomRemainders &rem);

// Seam widths (left, top, right, bottom) in output pixels to canvas pixels,
// rounded half up; left and top widths of 0 or 1 give 0.
EdgeRect SeamsToCanvas(const EdgeRect &seams, CanvasZoom zoom);

// One Ctrl+wheel step: towards the user (negative delta) zooms out by adding
// 0.5 output pixels per canvas pixel, otherwise subtracts 0.5; a result of 0
// or less becomes 1.0.
double NextWheelZoom(double zoom, int wheelDelta);

} // namespace slate
