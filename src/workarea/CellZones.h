#pragma once

#include "workarea/EdgeRect.h"

namespace slate {

// Where a point lies on an item: the grab zones of a canvas rectangle.
enum CellZone : int {
    kZoneLeft = 0,
    kZoneTop = 1,
    kZoneRight = 2,
    kZoneBottom = 3,
    kZoneInterior = 4, // move
    kZoneTopLeft = 5,
    kZoneBottomLeft = 6,
    kZoneTopRight = 7,
    kZoneBottomRight = 8,
    kZoneNone = 9,
};

// Band width of the edge and corner zones, canvas pixels.
inline constexpr int kZoneBand = 5;

// The normalised rectangle of one zone (0..8) of r.
EdgeRect ZoneRect(const EdgeRect &r, int zone);

// The first zone (in number order, all edges inclusive) holding p; 9 for none.
int HitZone(const EdgeRect &r, QPoint p);

} // namespace slate
