#pragma once

#include "device/tables/MpipInfo.h"
#include "workarea/EdgeRect.h"

#include <QPoint>
#include <Qt>

#include <array>

namespace slate {

// The multi-preview editor's canvas: 600 x 450 editor pixels in the panel's
// client area standing for the output's 1920 x 1080 (3.2 and 2.4 output
// pixels an editor pixel).
inline constexpr EdgeRect kMpipCanvas{10, 36, 610, 486};
inline constexpr int kMpipOutputWidth = 1920;
inline constexpr int kMpipOutputHeight = 1080;
// The smallest window a release leaves: 20 x 20 editor pixels (64 x 48 output pixels).
inline constexpr int kMpipMinEditorSize = 20;
// Edges this close (or closer) snap together.
inline constexpr int kMpipSnapReach = 2;

// Where a point lies on a window's rectangle; bands are 5 pixels wide.
enum MpipZone : int {
    kMpipZoneLeft = 0,
    kMpipZoneTop = 1,
    kMpipZoneRight = 2,
    kMpipZoneBottom = 3,
    kMpipZoneInterior = 4,
    kMpipZoneTopLeft = 5,
    kMpipZoneBottomLeft = 6,
    kMpipZoneTopRight = 7,
    kMpipZoneBottomRight = 8,
    kMpipZoneNone = 9,
};

using MpipRects = std::array<EdgeRect, kMpipWindowCount>;
using MpipShown = std::array<bool, kMpipWindowCount>;

// Record -> editor rectangle: empty for a hidden window.
EdgeRect MpipEditorRect(const _MPIP_WINDOW &window);

// The first zone (0..8 in order, edges inclusive) that holds the point; 9 for none.
int MpipHitZone(QPoint p, const EdgeRect &window);
Qt::CursorShape MpipZoneCursor(int zone);

// The rectangle pushed back into the canvas with its size kept (left, right,
// top, bottom in that order).
EdgeRect MpipClampIntoCanvas(EdgeRect r);
// A move by `delta`, clamped into the canvas.
EdgeRect MpipDragMove(const EdgeRect &r, QPoint delta);
// A resize at `zone` to the point: no clamping, no smallest size.
EdgeRect MpipDragResize(const EdgeRect &r, int zone, QPoint p);

// Moves `dragged` (its size kept) so that its edges meet `other`'s when they
// lie within reach: corners first, then single edges along an overlap.
// False: nothing applied, the rectangle unchanged.
bool MpipSnapRect(EdgeRect &dragged, const EdgeRect &other);
// Snaps the dragged window to every other shown window in index order, each
// snap acting on the result of the one before.
EdgeRect MpipSnapToShown(EdgeRect dragged, int draggedIndex, const MpipRects &rects, const MpipShown &shown);

// The end of a drag: the rectangle grown to the smallest size and pushed into
// the canvas, then its position and size written into the record in output
// pixels (kept inside the output). Returns the rectangle as it stays.
EdgeRect MpipReleaseWindow(EdgeRect r, _MPIP_WINDOW &window);

// Whether two shown windows share any area (a shared edge or corner is none).
bool MpipHasOverlap(const MpipRects &rects, const MpipShown &shown);

} // namespace slate
