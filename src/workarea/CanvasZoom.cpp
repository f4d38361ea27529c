#include "workarea/CanvasZoom.h"

#include <cmath>
#include <cstdlib>

namespace slate {
namespace {

int Trunc(double v) { return int(std::trunc(v)); }

// One axis of the output-to-canvas conversion: near is left or top, far is
// right or bottom of the result; clientFar is the client's right or bottom.
void ConvertAxis(int oNear, int oFar, double zoom, int clientFar, int &cNear, int &cFar, int &remNear, int &remFar)
{
    float f = 0.0f;
    if (oNear > 1) {
        f = float(oNear) / float(zoom);
        cNear = Trunc(double(f) + 0.5);
        remNear = oNear - Trunc(cNear * zoom);
        if (cNear < 0)
            cNear = 0;
    } else {
        cNear = 0;
    }
    const int extent = oFar - oNear;
    int r = Trunc(double(float(extent) / float(zoom) + f) + 0.5);
    remFar = extent - Trunc((r - cNear) * zoom);
    if (std::abs(r - clientFar) <= 1)
        r = clientFar;
    cFar = std::min(r, clientFar);
}

int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

} // namespace

EdgeRect NormalizeOutputRect(const EdgeRect &r)
{
    EdgeRect n = r.normalized();
    if (n.left < 1)
        n.left = 0;
    if (n.top < 1)
        n.top = 0;
    return n;
}

EdgeRect OutputToCanvas(const EdgeRect &o, CanvasZoom zoom, const EdgeRect &client, ZoomRemainders &rem)
{
    EdgeRect c;
    ConvertAxis(o.left, o.right, zoom.x, client.right, c.left, c.right, rem.left, rem.right);
    ConvertAxis(o.top, o.bottom, zoom.y, client.bottom, c.top, c.bottom, rem.top, rem.bottom);
    return c.normalized();
}

EdgeRect CanvasToOutput(const EdgeRect &c, CanvasZoom zoom, const ZoomRemainders &rem)
{
    EdgeRect o;
    o.left = c.left > 1 ? std::max(0, Trunc(c.left * zoom.x) + rem.left) : 0;
    o.top = c.top > 1 ? std::max(0, Trunc(c.top * zoom.y) + rem.top) : 0;
    o.right = Trunc((c.right - c.left) * zoom.x) + rem.right + o.left;
    o.bottom = Trunc((c.bottom - c.top) * zoom.y) + rem.bottom + o.top;
    return o.normalized();
}

EdgeRect SeamsToCanvas(const EdgeRect &seams, CanvasZoom zoom)
{
    return {seams.left <= 1 ? 0 : RoundHalfUp(seams.left / zoom.x), seams.top <= 1 ? 0 : RoundHalfUp(seams.top / zoom.y),
            RoundHalfUp(seams.right / zoom.x), RoundHalfUp(seams.bottom / zoom.y)};
}

double NextWheelZoom(double zoom, int wheelDelta)
{
    const double next = wheelDelta < 0 ? zoom + kZoomWheelStep : zoom - kZoomWheelStep;
    return next <= 0.0 ? 1.0 : next;
}

} // namespace slate
