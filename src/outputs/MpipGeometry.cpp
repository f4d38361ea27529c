/*
 * Converts multi-preview windows between the processor's output pixels and the editor canvas, and
 * implements the editor's drag behaviour. A drag starts with MpipHitZone choosing move or resize.
 * Each mouse move then goes through MpipDragMove or MpipDragResize and then MpipSnapToShown. The
 * drag ends in MpipReleaseWindow, which enforces size and bounds and writes output pixels back
 * into the record. The functions keep no state; the corner and edge rule tables fix the order in
 * which snaps are tried.
 */
#include "outputs/MpipGeometry.h"

#include <cstdlib>

namespace slate {

namespace {

constexpr double kScaleX = 3.2;
constexpr double kScaleY = 2.4;
constexpr int kBand = 5;

// The processor's conversions truncate toward zero after adding a half.
int Trunc(double v) { return int(v); }

enum Edge { kLeft, kTop, kRight, kBottom };

int EdgeOf(const EdgeRect &r, Edge e)
{
    switch (e) {
    case kLeft: return r.left;
    case kTop: return r.top;
    case kRight: return r.right;
    case kBottom: return r.bottom;
    }
    // Reached only for a value outside the four edges.
    return 0;
}

// With a reach of 2, edges at 100 and 102 snap, while 100 and 103 do not.
bool Near(int a, int b) { return std::abs(a - b) <= kMpipSnapReach; }

// A corner rule: D's x edge meets O's x edge and D's y edge O's y edge.
struct CornerRule {
    Edge dx, ox, dy, oy;
};
// A1..A4, B1..B4, C1..C4, D1..D4.
constexpr CornerRule kCornerRules[] = {
    {kRight, kLeft, kBottom, kTop},  {kLeft, kLeft, kBottom, kTop},    {kLeft, kLeft, kTop, kTop},
    {kRight, kLeft, kTop, kTop},     {kRight, kLeft, kBottom, kBottom}, {kLeft, kLeft, kBottom, kBottom},
    {kLeft, kLeft, kTop, kBottom},   {kRight, kLeft, kTop, kBottom},    {kRight, kRight, kBottom, kTop},
    {kRight, kRight, kTop, kTop},    {kLeft, kRight, kTop, kTop},       {kLeft, kRight, kBottom, kTop},
    {kLeft, kRight, kBottom, kBottom}, {kRight, kRight, kBottom, kBottom}, {kRight, kRight, kTop, kBottom},
    {kLeft, kRight, kTop, kBottom},
};
// E1..E8: one edge of D onto one edge of O.
struct EdgeRule {
    Edge d, o;
};
constexpr EdgeRule kEdgeRules[] = {
    {kRight, kLeft}, {kLeft, kLeft}, {kLeft, kRight}, {kRight, kRight},    // need vertical overlap
    {kBottom, kBottom}, {kTop, kBottom}, {kBottom, kTop}, {kTop, kTop},    // need horizontal overlap
};

EdgeRect ShiftX(const EdgeRect &r, int dx) { return r.offset(dx, 0); }
EdgeRect ShiftY(const EdgeRect &r, int dy) { return r.offset(0, dy); }

} // namespace

EdgeRect MpipEditorRect(const _MPIP_WINDOW &window)
{
    if (!window.ONOFF)
        return {};
    EdgeRect r;
    // Example: HS 960 and VS 540 give left 310 (300 + 0.5 + 10, truncated) and top 261. HAC 640
    // and VAC 240 then add 200 and 100, for right 510 and bottom 361.
    r.left = Trunc(window.HS / kScaleX + 0.5 + kMpipCanvas.left);
    r.top = Trunc(window.VS / kScaleY + 0.5 + kMpipCanvas.top);
    r.right = r.left + Trunc(window.HAC / kScaleX + 0.5);
    r.bottom = r.top + Trunc(window.VAC / kScaleY + 0.5);
    return r;
}

int MpipHitZone(QPoint p, const EdgeRect &w)
{
    const int l = w.left, t = w.top, r = w.right, b = w.bottom;
    // Side bands touch the corner squares at their inner ends, and the sides come first. So on a
    // window at (100, 100), the point (100, 105) is left, not top-left.
    const EdgeRect zones[] = {
        {l, t + kBand, l + kBand, b - kBand},         {l + kBand, t, r - kBand, t + kBand},
        {r - kBand, t + kBand, r, b - kBand},         {l + kBand, b - kBand, r - kBand, b},
        {l + kBand, t + kBand, r - kBand, b - kBand}, {l, t, l + kBand, t + kBand},
        {l, b - kBand, l + kBand, b},                 {r - kBand, t, r, t + kBand},
        {r - kBand, b - kBand, r, b},
    };
    // normalized straightens the inverted bands of a window under 10 pixels across before testing.
    for (int zone = 0; zone < 9; ++zone)
        if (zones[zone].normalized().containsInclusive(p))
            return zone;
    return kMpipZoneNone;
}

Qt::CursorShape MpipZoneCursor(int zone)
{
    switch (zone) {
    case kMpipZoneLeft:
    case kMpipZoneRight: return Qt::SizeHorCursor;
    case kMpipZoneTop:
    case kMpipZoneBottom: return Qt::SizeVerCursor;
    case kMpipZoneInterior: return Qt::PointingHandCursor;
    case kMpipZoneTopLeft:
    case kMpipZoneBottomRight: return Qt::SizeFDiagCursor;
    case kMpipZoneBottomLeft:
    case kMpipZoneTopRight: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

EdgeRect MpipClampIntoCanvas(EdgeRect r)
{
    // The right and bottom checks come last, so a rectangle larger than the canvas ends flush
    // right: width 700 ends with left -90 and right 610.
    const int w = r.width(), h = r.height();
    if (r.left < kMpipCanvas.left) {
        r.left = kMpipCanvas.left;
        r.right = r.left + w;
    }
    if (r.right > kMpipCanvas.right) {
        r.right = kMpipCanvas.right;
        r.left = r.right - w;
    }
    if (r.top < kMpipCanvas.top) {
        r.top = kMpipCanvas.top;
        r.bottom = r.top + h;
    }
    if (r.bottom > kMpipCanvas.bottom) {
        r.bottom = kMpipCanvas.bottom;
        r.top = r.bottom - h;
    }
    return r;
}

EdgeRect MpipDragMove(const EdgeRect &r, QPoint delta) { return MpipClampIntoCanvas(r.offset(delta.x(), delta.y())); }

EdgeRect MpipDragResize(const EdgeRect &r, int zone, QPoint p)
{
    EdgeRect out = r;
    switch (zone) {
    // Edges may cross or shrink below the smallest size; MpipReleaseWindow restores that size when
    // the drag ends.
    case kMpipZoneLeft: out.left = p.x(); break;
    case kMpipZoneTop: out.top = p.y(); break;
    case kMpipZoneRight: out.right = p.x(); break;
    case kMpipZoneBottom: out.bottom = p.y(); break;
    case kMpipZoneTopLeft: out.left = p.x(), out.top = p.y(); break;
    case kMpipZoneBottomLeft: out.left = p.x(), out.bottom = p.y(); break;
    case kMpipZoneTopRight: out.right = p.x(), out.top = p.y(); break;
    case kMpipZoneBottomRight: out.right = p.x(), out.bottom = p.y(); break;
    default: break;
    }
    return out;
}

bool MpipSnapRect(EdgeRect &d, const EdgeRect &o)
{
    // The first corner rule whose two edge pairs are both within reach moves d by both differences
    // at once, and no later rule is tried.
    for (const CornerRule &rule : kCornerRules) {
        const int dx = EdgeOf(d, rule.dx), ox = EdgeOf(o, rule.ox);
        const int dy = EdgeOf(d, rule.dy), oy = EdgeOf(o, rule.oy);
        if (Near(dx, ox) && Near(dy, oy)) {
            d = d.offset(ox - dx, oy - dy);
            return true;
        }
    }
    // Only d's and o's bottoms are tested with strict comparisons, so rectangles that merely touch
    // (d.bottom equal to o.top) have no vertical overlap.
    const bool vertical = (o.top < d.bottom && d.bottom < o.bottom) || (d.top < o.bottom && o.bottom < d.bottom);
    const bool horizontal = (o.left < d.right && d.right < o.right) || (d.left < o.right && o.right < d.right);
    // E1..E4 shift only along x and need the vertical overlap, while E5..E8 shift only along y and
    // need the horizontal one; the first near pair wins.
    for (int k = 0; k < 8; ++k) {
        const EdgeRule &rule = kEdgeRules[k];
        const bool alongX = k < 4;
        if (!(alongX ? vertical : horizontal))
            continue;
        const int de = EdgeOf(d, rule.d), oe = EdgeOf(o, rule.o);
        if (Near(de, oe)) {
            d = alongX ? ShiftX(d, oe - de) : ShiftY(d, oe - de);
            return true;
        }
    }
    return false;
}

EdgeRect MpipSnapToShown(EdgeRect dragged, int draggedIndex, const MpipRects &rects, const MpipShown &shown)
{
    // Snapping to a later window may pull the rectangle away from one it met earlier.
    for (int k = 0; k < kMpipWindowCount; ++k)
        if (k != draggedIndex && shown[std::size_t(k)])
            MpipSnapRect(dragged, rects[std::size_t(k)]);
    return dragged;
}

EdgeRect MpipReleaseWindow(EdgeRect r, _MPIP_WINDOW &window)
{
    // The smallest size is made by moving the right or bottom edge; the clamp that follows may
    // then shift the whole rectangle.
    if (r.width() < kMpipMinEditorSize)
        r.right = r.left + kMpipMinEditorSize;
    if (r.height() < kMpipMinEditorSize)
        r.bottom = r.top + kMpipMinEditorSize;
    r = MpipClampIntoCanvas(r);
    // Example: editor rectangle (310, 261, 510, 361) gives HS 960 (300 × 3.2 + 0.5, truncated), VS
    // 540, HAC 640 and VAC 240.
    window.HS = Trunc((r.left - kMpipCanvas.left) * kScaleX + 0.5);
    window.VS = Trunc((r.top - kMpipCanvas.top) * kScaleY + 0.5);
    window.HAC = Trunc(r.width() * kScaleX + 0.5);
    window.VAC = Trunc(r.height() * kScaleY + 0.5);
    // Rounding can still leave the window past the output; these steps pull it inside by moving
    // its start, never its size.
    if (window.HS < 0)
        window.HS = 0;
    if (window.VS < 0)
        window.VS = 0;
    if (window.HS + window.HAC > kMpipOutputWidth)
        window.HS = kMpipOutputWidth - window.HAC;
    if (window.VS + window.VAC > kMpipOutputHeight)
        window.VS = kMpipOutputHeight - window.VAC;
    return r;
}

bool MpipHasOverlap(const MpipRects &rects, const MpipShown &shown)
{
    // Each pair is tested once, and a pair counts only when both windows are shown.
    for (int a = 0; a < kMpipWindowCount; ++a)
        for (int b = a + 1; b < kMpipWindowCount; ++b)
            if (shown[std::size_t(a)] && shown[std::size_t(b)]
                && IntersectsNonEmpty(rects[std::size_t(a)], rects[std::size_t(b)]))
                return true;
    return false;
}

} // namespace slate
