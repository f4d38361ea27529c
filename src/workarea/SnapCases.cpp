/*
 * Matches a dragged rectangle against a target by trying fixed edge configurations in order, then
 * shifts it so the matched edges meet, on the canvas and again in output pixels. FindSnap walks
 * kCases. On each axis a configuration either needs two named edges within kSnapDistance or, where
 * the axis is kEdgeNone, needs the rectangles to overlap along the other direction. The first hit
 * becomes the SnapMatch. ApplySnapToCanvas and ApplySnapToOutput both read that match, and the
 * output version takes the canvas result for any unmatched axis.
 */
#include "workarea/SnapCases.h"

#include "workarea/CanvasZoom.h"

#include <array>
#include <cstdlib>

namespace slate {
namespace {

int EdgeOf(const EdgeRect &r, int edge)
{
    switch (edge) {
    case kEdgeLeft: return r.left;
    case kEdgeTop: return r.top;
    case kEdgeRight: return r.right;
    default: return r.bottom;
    }
}

// Inclusive: edges exactly 2 apart still snap, 3 apart do not.
bool Near(int a, int b) { return std::abs(a - b) <= kSnapDistance; }

bool VerticalOverlap(const EdgeRect &D, const EdgeRect &T)
{
    // Strict comparisons: true when D's bottom lies strictly inside T, or T's bottom strictly
    // inside D; with D 0..10 and T 5..20, 5 < 10 < 20 holds.
    return (T.top < D.bottom && D.bottom < T.bottom) || (D.top < T.bottom && T.bottom < D.bottom);
}

bool HorizontalOverlap(const EdgeRect &D, const EdgeRect &T)
{
    return (T.left < D.right && D.right < T.right) || (D.left < T.right && T.right < D.right);
}

// One configuration: which edge of D meets which edge of T on each axis;
// kEdgeNone on an axis that an overlap test replaces.
struct Config {
    int dx, tx, dy, ty;
};

struct Case {
    int number;
    std::array<Config, 4> configs;
    int count;
};

constexpr int L = kEdgeLeft, T_ = kEdgeTop, R = kEdgeRight, B = kEdgeBottom, N = kEdgeNone;

// Order decides the result, since FindSnap returns the first hit: corners before edges, and within
// a case its configurations in turn; count says how many of the four slots are used.
constexpr std::array<Case, 8> kCases{{
    {5, {{{R, L, B, T_}, {L, L, B, T_}, {L, L, T_, T_}, {R, L, T_, T_}}}, 4},
    {6, {{{R, L, B, B}, {L, L, B, B}, {L, L, T_, B}, {R, L, T_, B}}}, 4},
    {7, {{{R, R, B, T_}, {R, R, T_, T_}, {L, R, T_, T_}, {L, R, B, T_}}}, 4},
    {8, {{{L, R, B, B}, {R, R, B, B}, {R, R, T_, B}, {L, R, T_, B}}}, 4},
    {0, {{{R, L, N, N}, {L, L, N, N}}}, 2},
    {2, {{{L, R, N, N}, {R, R, N, N}}}, 2},
    {3, {{{N, N, B, B}, {N, N, T_, B}}}, 2},
    {1, {{{N, N, B, T_}, {N, N, T_, T_}}}, 2},
}};

bool Matches(const EdgeRect &D, const EdgeRect &T, const Config &c)
{
    // A named axis needs its two edges near; an axis left as kEdgeNone needs the overlap test
    // further down instead.
    if (c.dx != N && !Near(EdgeOf(D, c.dx), EdgeOf(T, c.tx)))
        return false;
    if (c.dy != N && !Near(EdgeOf(D, c.dy), EdgeOf(T, c.ty)))
        return false;
    if (c.dy == N && !VerticalOverlap(D, T))
        return false;
    if (c.dx == N && !HorizontalOverlap(D, T))
        return false;
    return true;
}

// The outer edge of r grown by its seams.
int OuterEdge(const EdgeRect &r, const EdgeRect &seams, int edge)
{
    return EdgeOf(r.grown(seams), edge);
}

} // namespace

SnapMatch FindSnap(const EdgeRect &drag, const EdgeRect &target)
{
    for (const Case &c : kCases)
        for (int i = 0; i < c.count; ++i)
            if (Matches(drag, target, c.configs[std::size_t(i)])) {
                const Config &m = c.configs[std::size_t(i)];
                return {c.number, m.dx, m.tx, m.dy, m.ty};
            }
    // Nothing matched: the default SnapMatch, case 9 with every edge kEdgeNone.
    return {};
}

EdgeRect ApplySnapToCanvas(const EdgeRect &drag, const EdgeRect &target, const SnapMatch &match)
{
    // Target edge minus drag edge: a drag right of 98 meeting a target left of 100 gives dx 2; an
    // unmatched axis does not move.
    const int dx = match.dragEdgeX == kEdgeNone ? 0 : EdgeOf(target, match.targetEdgeX) - EdgeOf(drag, match.dragEdgeX);
    const int dy = match.dragEdgeY == kEdgeNone ? 0 : EdgeOf(target, match.targetEdgeY) - EdgeOf(drag, match.dragEdgeY);
    return drag.offset(dx, dy);
}

EdgeRect ApplySnapToOutput(const EdgeRect &dragOutput, const EdgeRect &dragSeams, const EdgeRect &targetOutput,
                           const EdgeRect &targetSeams, const SnapMatch &match, const EdgeRect &fromCanvas)
{
    const EdgeRect d = dragOutput.normalized();
    const int w = d.width(), h = d.height();

    int left = fromCanvas.left;
    if (match.dragEdgeX != kEdgeNone) {
        const int meet = OuterEdge(targetOutput, targetSeams, match.targetEdgeX);
        // A left edge sits past the meeting point by its own seam; otherwise the right edge sits
        // before it, so meet 500, right seam 3 and width 100 give left 397.
        left = match.dragEdgeX == kEdgeLeft ? meet + dragSeams.left : meet - dragSeams.right - w;
    }
    int top = fromCanvas.top;
    if (match.dragEdgeY != kEdgeNone) {
        const int meet = OuterEdge(targetOutput, targetSeams, match.targetEdgeY);
        top = match.dragEdgeY == kEdgeTop ? meet + dragSeams.top : meet - dragSeams.bottom - h;
    }
    return NormalizeOutputRect(EdgeRect::fromSize(left, top, w, h));
}

} // namespace slate
