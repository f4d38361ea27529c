/*
 * Converts rectangles between output pixels and canvas pixels, one axis at a time, with a zoom
 * that is output pixels per canvas pixel. The output-to-canvas step rounds each edge and stores
 * what the rounding lost in ZoomRemainders. CanvasToOutput adds those remainders back, so it gives
 * the same output edges again. OutputToCanvasMemo caches per-axis results in a small hashed table.
 * Left and top edges of 0 or 1 are treated as 0 throughout.
 */
#include "workarea/CanvasZoom.h"

#include <cmath>
#include <cstdint>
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
        // Rounds the near edge and keeps the loss. Example: oNear 102 at zoom 4 gives f 25.5, so
        // cNear is 26 and remNear is 102 - 104 = -2, which CanvasToOutput adds back to get 102.
        cNear = Trunc(double(f) + 0.5);
        remNear = oNear - Trunc(cNear * zoom);
        if (cNear < 0)
            cNear = 0;
    } else {
        cNear = 0;
    }
    const int extent = oFar - oNear;
    // The far edge adds the unrounded f, not cNear, so it rounds from the exact position. remFar
    // keeps what the extent lost.
    int r = Trunc(double(float(extent) / float(zoom) + f) + 0.5);
    remFar = extent - Trunc((r - cNear) * zoom);
    // A far edge within one pixel of the client edge snaps to it, and the result never passes the
    // client edge.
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

void OutputToCanvasMemo::ConvertEdges(int oNear, int oFar, double zoom, int clientFar, int &cNear, int &cFar,
                                      int &remNear, int &remFar)
{
    const std::uint32_t mixed = std::uint32_t(oNear) * 0x9E3779B1u ^ std::uint32_t(oFar) * 0x85EBCA77u;
    // The top byte of the mixed edges picks one slot. Another rectangle that lands on the same
    // slot simply replaces it.
    Axis &a = m_axes[(mixed >> 24) % m_axes.size()];
    if (!a.used || a.oNear != oNear || a.oFar != oFar || a.clientFar != clientFar || a.zoom != zoom) {
        a = Axis{oNear, oFar, clientFar, zoom, 0, 0, 0, 0, true};
        ConvertAxis(oNear, oFar, zoom, clientFar, a.cNear, a.cFar, a.remNear, a.remFar);
    }
    cNear = a.cNear;
    cFar = a.cFar;
    // Left and top of 0 or 1 leave the item's near remainder as it was.
    if (oNear > 1)
        remNear = a.remNear;
    remFar = a.remFar;
}

EdgeRect OutputToCanvasMemo::Convert(const EdgeRect &o, CanvasZoom zoom, const EdgeRect &client, ZoomRemainders &rem)
{
    EdgeRect c;
    ConvertEdges(o.left, o.right, zoom.x, client.right, c.left, c.right, rem.left, rem.right);
    ConvertEdges(o.top, o.bottom, zoom.y, client.bottom, c.top, c.bottom, rem.top, rem.bottom);
    return c.normalized();
}

EdgeRect CanvasToOutput(const EdgeRect &c, CanvasZoom zoom, const ZoomRemainders &rem)
{
    EdgeRect o;
    o.left = c.left > 1 ? std::max(0, Trunc(c.left * zoom.x) + rem.left) : 0;
    o.top = c.top > 1 ? std::max(0, Trunc(c.top * zoom.y) + rem.top) : 0;
    // Right and bottom are rebuilt from the canvas width plus their remainder on top of the
    // rebuilt near edge, matching how the forward step split them.
    o.right = Trunc((c.right - c.left) * zoom.x) + rem.right + o.left;
    o.bottom = Trunc((c.bottom - c.top) * zoom.y) + rem.bottom + o.top;
    return o.normalized();
}

EdgeRect SeamsToCanvas(const EdgeRect &seams, CanvasZoom zoom)
{
    // Most screens have none, and every screen is placed several times a load.
    if (seams == EdgeRect{})
        return {};
    return {seams.left <= 1 ? 0 : RoundHalfUp(seams.left / zoom.x), seams.top <= 1 ? 0 : RoundHalfUp(seams.top / zoom.y),
            RoundHalfUp(seams.right / zoom.x), RoundHalfUp(seams.bottom / zoom.y)};
}

double NextWheelZoom(double zoom, int wheelDelta)
{
    const double next = wheelDelta < 0 ? zoom + kZoomWheelStep : zoom - kZoomWheelStep;
    // A step that reaches zero or below restarts at 1.0, so the zoom never becomes non-positive.
    return next <= 0.0 ? 1.0 : next;
}

} // namespace slate
