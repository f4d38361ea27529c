/*
 * Fits a rectangle into bounds in three steps: cut its size to the bounds, slide it back inside
 * while keeping that size, then intersect with the bounds to trim whatever is still outside.
 */
#include "workarea/ClampRect.h"

namespace slate {

EdgeRect ClampRectInto(const EdgeRect &bounds, EdgeRect r)
{
    r = r.normalized();
    if (r.width() > bounds.width())
        r.right = r.left + bounds.width();
    if (r.height() > bounds.height())
        r.bottom = r.top + bounds.height();

    // This is the size after the cut, and sliding keeps it: with bounds {0,0,100,100}, r
    // {90,10,120,40} slides to {70,10,100,40}.
    const int w = r.width(), h = r.height();
    if (r.top <= 0) {
        r.top = 0;
        r.bottom = h;
    }
    if (r.left <= 0) {
        r.left = 0;
        r.right = w;
    }
    if (r.right >= bounds.right) {
        r.right = bounds.right;
        r.left = r.right - w;
    }
    if (r.bottom >= bounds.bottom) {
        r.bottom = bounds.bottom;
        r.top = r.bottom - h;
    }

    r = Intersection(r.normalized(), bounds);
    if (r.top <= 0)
        r.top = 0;
    if (r.left <= 0)
        r.left = 0;
    if (r.right >= bounds.right)
        r.right = bounds.right;
    if (r.bottom >= bounds.bottom)
        r.bottom = bounds.bottom;
    return r;
}

} // namespace slate
