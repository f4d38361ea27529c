#pragma once

#include "workarea/EdgeRect.h"

namespace slate {

// Distance within which two edges snap, canvas pixels (both ends inclusive).
inline constexpr int kSnapDistance = 2;

// Edges of a rectangle as the snap rules name them.
enum RectEdge : int { kEdgeNone = -1, kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// The first matching snap configuration of a dragged rectangle D against a
// target T. snapCase uses the zone numbers of the target feature: 5..8 the
// corners, 0..3 the edges, 9 no match. Each matched axis names the edge of D
// that meets which edge of T.
struct SnapMatch {
    int snapCase = 9;
    int dragEdgeX = kEdgeNone;
    int targetEdgeX = kEdgeNone;
    int dragEdgeY = kEdgeNone;
    int targetEdgeY = kEdgeNone;

    bool found() const { return snapCase != 9; }
    friend bool operator==(const SnapMatch &, const SnapMatch &) = default;
};

// The eight cases in their order: corners top-left, bottom-left, top-right,
// bottom-right, then the left, right, bottom and top edges.
SnapMatch FindSnap(const EdgeRect &drag, const EdgeRect &target);

// D shifted, size kept, so that the matched edges become equal.
EdgeRect ApplySnapToCanvas(const EdgeRect &drag, const EdgeRect &target, const SnapMatch &match);

// The dragged item's output rectangle after a snap: size kept; along each
// matched axis the outer edges (each rectangle grown by its own seams) meet;
// an unmatched axis takes its position from fromCanvas (the shifted canvas
// rectangle converted to output pixels). Left and top below 1 become 0.
EdgeRect ApplySnapToOutput(const EdgeRect &dragOutput, const EdgeRect &dragSeams, const EdgeRect &targetOutput,
                           const EdgeRect &targetSeams, const SnapMatch &match, const EdgeRect &fromCanvas);

} // namespace slate
