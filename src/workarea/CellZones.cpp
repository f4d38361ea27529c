/*
 * Splits a rectangle into edge bands, corner squares and an interior, each kZoneBand wide, and
 * finds the zone that holds a point.
 */
#include "workarea/CellZones.h"

namespace slate {

EdgeRect ZoneRect(const EdgeRect &r, int zone)
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, d = kZoneBand;
    EdgeRect z;
    switch (zone) {
    case kZoneLeft: z = {L, T + d, L + d, B - d}; break;
    case kZoneTop: z = {L + d, T, R - d, T + d}; break;
    case kZoneRight: z = {R - d, T + d, R, B - d}; break;
    case kZoneBottom: z = {L + d, B - d, R - d, B}; break;
    case kZoneInterior: z = {L + d, T + d, R - d, B - d}; break;
    case kZoneTopLeft: z = {L, T, L + d, T + d}; break;
    case kZoneBottomLeft: z = {L, B - d, L + d, B}; break;
    case kZoneTopRight: z = {R - d, T, R, T + d}; break;
    case kZoneBottomRight: z = {R - d, B - d, R, B}; break;
    default: return {};
    }
    // An item narrower than 2*kZoneBand gets crossed band edges, which normalising puts back in
    // order.
    return z.normalized();
}

int HitZone(const EdgeRect &r, QPoint p)
{
    // Zones touch at their borders, so number order decides: in r {0,0,100,50} the point (5,5)
    // lies on both the left band {0,5,5,45} and the top-left corner, and left (0) wins.
    for (int zone = 0; zone < kZoneNone; ++zone)
        if (ZoneRect(r, zone).containsInclusive(p))
            return zone;
    return kZoneNone;
}

} // namespace slate
