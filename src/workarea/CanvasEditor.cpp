/*
 * Mouse editing of the canvas, kept as a small state machine. Press looks at the item under the
 * point and its zone, then starts a band, a move, a resize or a focus rectangle, and takes
 * capture. Move confines the point and moves the current item or the whole selection, testing
 * snaps and keeping each output rectangle in step with the canvas one. Release applies a last
 * snap, reports the changed items to the host and clears capture, drag mode and confinement.
 * EndDrag turns an unfinished drag into such a release, and DoubleClick switches a layer between
 * its own rectangle and the split areas it touches.
 */
#include "workarea/CanvasEditor.h"

#include "workarea/ClampRect.h"

#include <algorithm>

namespace slate {
namespace {

// The client's left and top are not read: r counts as inside when its left and top are not
// negative and its right and bottom reach no further than the client's.
bool Inside(const EdgeRect &r, const EdgeRect &client)
{
    return r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom;
}

// What a paint of the item covers: its rectangle, a screen's seams too.
EdgeRect PaintedArea(const CCell &cell)
{
    const EdgeRect r = cell.m_rcCanvas.normalized();
    // A screen also paints its seams, so its area takes in m_rcSeamCanvas as grown adds it; a
    // layer paints only its rectangle.
    return cell.isScreen() ? r.grown(cell.m_rcSeamCanvas) : r;
}

// The candidate of a resize: the zone's edges set to p, at least 8 wide and high.
EdgeRect ResizeCandidate(const EdgeRect &r, int zone, QPoint p)
{
    EdgeRect c = r;
    // Only the edges named by the zone follow the point; the interior, no zone or an unknown zone
    // leave the rectangle as it was.
    switch (zone) {
    case kZoneLeft: c.left = p.x(); break;
    case kZoneTop: c.top = p.y(); break;
    case kZoneRight: c.right = p.x(); break;
    case kZoneBottom: c.bottom = p.y(); break;
    case kZoneTopLeft: c.left = p.x(), c.top = p.y(); break;
    case kZoneBottomLeft: c.left = p.x(), c.bottom = p.y(); break;
    case kZoneTopRight: c.right = p.x(), c.top = p.y(); break;
    case kZoneBottomRight: c.right = p.x(), c.bottom = p.y(); break;
    default: break;
    }
    // The rectangle is normalized before the minimum is tested, so a drag past the opposite edge
    // is measured on the normalized edges.
    c = c.normalized();
    // For example, a left edge at 100 and a drag of the right edge to x 103 give a width of at
    // most 8, so the right edge is set to 108.
    if (c.width() <= CanvasEditor::kMinItemSize)
        c.right = c.left + CanvasEditor::kMinItemSize;
    if (c.height() <= CanvasEditor::kMinItemSize)
        c.bottom = c.top + CanvasEditor::kMinItemSize;
    return c;
}

} // namespace

std::optional<EdgeRect> CanvasEditor::focusRect() const
{
    // The rectangle exists only while a focus-rectangle drag holds capture.
    if (m_nDragMode != kDragFocusRect || !m_bCapture)
        return std::nullopt;
    // It is normalized, so a drag up and to the left of the press still gives a proper rectangle.
    return EdgeRect{m_ptDragStart.x(), m_ptDragStart.y(), m_ptDragLast.x(), m_ptDragLast.y()}.normalized();
}

QPoint CanvasEditor::Confined(QPoint p) const
{
    if (!m_confine)
        return p;
    // Right and bottom are exclusive, so the last allowed point is one short of them. For example,
    // a confinement of {0, 0, 800, 600} turns (900, -5) into (799, 0).
    return {std::clamp(p.x(), m_confine->left, m_confine->right - 1),
            std::clamp(p.y(), m_confine->top, m_confine->bottom - 1)};
}

void CanvasEditor::ConfineFor(const CCell &cell, QPoint p)
{
    const EdgeRect client = m_model.client();
    // For a move, the press point may go only where the whole item stays in the client. Its bounds
    // are the client shifted by the press point's offset inside the item.
    if (m_nZone == kZoneInterior) {
        const EdgeRect &r = cell.m_rcCanvas;
        // For example, with a client spanning 0..800, an item spanning 100..300 and a press at x
        // 150, the area spans 50..651. Confined lets x reach 650, a shift of 500 that puts the
        // item's right edge on 800.
        EdgeRect area{client.left + p.x() - r.left, client.top + p.y() - r.top, client.right - r.right + p.x() + 1,
                      client.bottom - r.bottom + p.y() + 1};
        // An item larger than the client leaves no room, so the press point is pinned to a single
        // pixel.
        if (area.isEmpty())
            area = {area.left, area.top, area.left + 1, area.top + 1};
        m_confine = area;
    } else {
        // A resize may take the point anywhere in the client.
        m_confine = client;
    }
}

void CanvasEditor::Press(QPoint p, bool ctrl)
{
    CCell *cell = m_model.FindCellAt(p);
    // Ctrl toggles only the selection of the item under the point and clears the current item; no
    // drag starts and no capture is taken.
    if (ctrl) {
        if (cell) {
            cell->setSelected(!cell->isSelected());
            m_model.Redraw(cell->m_rcCanvas);
        }
        m_model.SelectCell(nullptr);
        return;
    }
    // A press on empty canvas starts a band, drops every selection and leaves group mode.
    if (!cell) {
        m_bBand = true;
        m_ptBandStart = m_ptBandEnd = p;
        for (const auto &item : m_model.items())
            item->setSelected(false);
        m_bGroup = false;
        m_model.SelectCell(nullptr);
        m_model.Redraw();
        return;
    }

    m_nDragMode = kDragNone;
    // In group mode only the current item changes, so the group's selection survives the press.
    if (m_bGroup)
        m_model.SetCurrent(cell);
    else
        m_model.SelectCell(cell);
    m_nZone = HitZone(cell->m_rcCanvas, p);
    if (m_nZone == kZoneInterior)
        m_nDragMode = kDragMove;
    else if (m_nZone != kZoneNone)
        m_nDragMode = kDragResize;
    else if (!m_bGroup) {
        m_model.SelectCell(nullptr);
        m_nDragMode = kDragFocusRect;
    }

    if (m_nZone != kZoneNone) {
        // The refusal comes before capture and before PostItemSelected, so the screen stays
        // selected but nothing is reported and no confinement is set.
        if (m_nDragMode == kDragResize && cell->isScreen()) {
            m_nDragMode = kDragNone; // screens are never resized
            return;
        }
        ConfineFor(*cell, p);
    }
    // All three points start at the press, so the first move's offset is measured from it, and a
    // release without movement finds start and last equal.
    m_ptLast = m_ptDragStart = m_ptDragLast = p;
    m_bCapture = true;
    m_host.PostItemSelected(cell->key());
}

void CanvasEditor::UpdateBand(QPoint p)
{
    m_ptBandEnd = p;
    const EdgeRect band = bandRect().normalized();
    int n = 0;
    for (const auto &item : m_model.items()) {
        // Hidden items and items in preview mode never join a band.
        if (IntersectsNonEmpty(item->m_rcCanvas.normalized(), band) && !item->isHidden() && !item->m_bPreviewMode) {
            item->setSelected(true);
            ++n;
        } else if (item->isSelected()) {
            item->setSelected(false);
            --n;
        }
    }
    // n rises by one for each item in the band and falls by one for each item that leaves the
    // selection on this step. For example, three in the band and one leaving give 2, so the
    // selection moves as a group.
    m_bGroup = n > 1;
    m_model.Redraw();
}

void CanvasEditor::TestSnap(const EdgeRect &candidate, const CCell &dragged, bool withSeams)
{
    // The snap is cleared first, so a candidate near no other item shows no guide.
    m_snap = {};
    for (const auto &other : m_model.items()) {
        // The first other visible item that gives a match wins, in list order.
        if (other.get() == &dragged || other->isHidden())
            continue;
        const EdgeRect target = withSeams ? other->m_rcCanvas.grown(other->m_rcSeamCanvas) : other->m_rcCanvas;
        const SnapMatch match = FindSnap(candidate, target);
        if (match.found()) {
            m_snap = match;
            m_rcSnapTarget = target;
            return;
        }
    }
}

bool CanvasEditor::Accept(CCell &cell, const EdgeRect &candidate)
{
    // A rejected candidate leaves the item where it was: an unchanged rectangle needs no
    // placement, and a move that would leave the client stops at its last accepted place.
    if (candidate == cell.m_rcCanvas || !Inside(candidate, m_model.client()))
        return false;
    cell.m_rcCanvas = ClampRectInto(m_model.client(), candidate);
    return true;
}

void CanvasEditor::SyncOutputRect(int zone, CCell &cell)
{
    // Only the edges named by the zone are copied from the converted rectangle, so the other
    // output edges keep their exact values instead of going through a canvas round trip.
    const EdgeRect r = m_model.CanvasToOutput(cell.m_rcCanvas, cell);
    EdgeRect o = cell.m_rcOutput;
    switch (zone) {
    case kZoneLeft: o.left = r.left; break;
    case kZoneTop: o.top = r.top; break;
    case kZoneRight: o.right = r.right; break;
    case kZoneBottom: o.bottom = r.bottom; break;
    case kZoneTopLeft: o.left = r.left, o.top = r.top; break;
    case kZoneBottomLeft: o.left = r.left, o.bottom = r.bottom; break;
    case kZoneTopRight: o.right = r.right, o.top = r.top; break;
    case kZoneBottomRight: o.right = r.right, o.bottom = r.bottom; break;
    case kZoneInterior:
        // A move carries the output's position and keeps its size. While a snap is shown the
        // output stays put, and the snap is applied to it on release.
        if (!m_snap.found())
            o = EdgeRect::fromSize(r.left, r.top, o.width(), o.height());
        break;
    default: break;
    }
    cell.m_rcOutput = NormalizeOutputRect(o);
}

void CanvasEditor::AutoScrollAt(QPoint p)
{
    const EdgeRect view = m_host.VisibleArea();
    // Each axis scrolls one line toward the side the point has left. Right and bottom are
    // exclusive, so a point on them already scrolls.
    const int dx = p.x() < view.left ? -1 : (p.x() >= view.right ? 1 : 0);
    const int dy = p.y() < view.top ? -1 : (p.y() >= view.bottom ? 1 : 0);
    if (dx || dy)
        m_host.AutoScroll(dx, dy);
}

void CanvasEditor::MoveGroup(QPoint p)
{
    // Every selected item gets the same offset from the previous point.
    const QPoint d = p - m_ptLast;
    for (const auto &item : m_model.items()) {
        if (!item->isSelected())
            continue;
        const EdgeRect candidate = item->m_rcCanvas.offset(d.x(), d.y());
        // Each item is tested in turn and m_snap is overwritten each time, so the guide shows the
        // result for the last selected item.
        TestSnap(candidate, *item, false);
        // Items are accepted one by one, so an item at the client's edge stays while the others
        // keep moving.
        if (Accept(*item, candidate))
            m_model.PlaceCanvasOnly(*item);
        SyncOutputRect(m_nZone, *item);
    }
    AutoScrollAt(p);
    m_host.SetZoneCursor(m_nZone);
    // The last point is updated after every item has moved, so all of them share one offset.
    m_ptLast = m_ptDragLast = p;
    m_model.Redraw();
}

EdgeRect CanvasEditor::SnapGuideArea() const
{
    if (!m_snap.found())
        return {};
    // The guide lies on the target's edges; a corner mark reaches 10 pixels past it.
    return m_rcSnapTarget.normalized().grown(2, 2, 12, 12);
}

void CanvasEditor::RedrawPart(const EdgeRect &area) const
{
    if (!area.isEmpty())
        m_model.Redraw(area);
}

void CanvasEditor::MoveCurrent(QPoint p)
{
    CCell *cell = m_model.current();
    // A layer in preview mode is never moved.
    if (!cell || (cell->isLayer() && cell->m_bPreviewMode))
        return;
    // Only what changes is painted again: the item where it was and where it
    // goes, and the snap guide as it was and as it will be.
    const EdgeRect before = PaintedArea(*cell);
    const EdgeRect guideBefore = SnapGuideArea();
    const QPoint d = p - m_ptLast;
    EdgeRect candidate;
    if (m_nDragMode == kDragMove && cell->isLayer()) {
        // A layer snaps on its bare rectangle against the others' bare rectangles.
        candidate = cell->m_rcCanvas.offset(d.x(), d.y());
        TestSnap(candidate, *cell, false);
    } else if (m_nDragMode == kDragMove) {
        // A screen snaps with its seams against the others' seams, so screens meet seam to seam.
        // The seams are taken off again before the rectangle is accepted.
        candidate = cell->m_rcCanvas.offset(d.x(), d.y()).grown(cell->m_rcSeamCanvas);
        TestSnap(candidate, *cell, true);
        candidate = candidate.shrunk(cell->m_rcSeamCanvas);
    } else {
        // Only layers reach this branch, because Press refuses resize drags on screens.
        candidate = ResizeCandidate(cell->m_rcCanvas, m_nZone, p);
    }
    if (Accept(*cell, candidate))
        m_model.PlaceCanvasOnly(*cell);
    RedrawPart(before);
    RedrawPart(PaintedArea(*cell));
    RedrawPart(guideBefore);
    RedrawPart(SnapGuideArea());
    // The output follows only after the canvas rectangle is accepted, so a rejected step changes
    // neither rectangle.
    SyncOutputRect(m_nZone, *cell);
    AutoScrollAt(p);
    m_host.SetZoneCursor(m_nZone);
}

void CanvasEditor::Move(QPoint point)
{
    // While a band is active it takes every move, whatever the drag mode.
    if (m_bBand) {
        UpdateBand(point);
        return;
    }
    const QPoint p = m_bCapture ? Confined(point) : point;
    if (m_bGroup) {
        // A group moves only while captured with a move drag. Otherwise the cursor shows a move
        // over an item's interior and the arrow everywhere else.
        if (m_nDragMode == kDragMove && m_bCapture) {
            MoveGroup(p);
        } else {
            const CCell *cell = m_model.FindCellAt(p);
            m_host.SetZoneCursor(cell && HitZone(cell->m_rcCanvas, p) == kZoneInterior ? kZoneInterior : kZoneNone);
        }
        return;
    }
    if (m_bCapture) {
        if (m_nDragMode == kDragFocusRect) {
            m_ptDragLast = p;
            // The focus rectangle has no small area to repaint, so the whole canvas is redrawn.
            m_model.Redraw();
            m_host.SetZoneCursor(kZoneNone);
        } else if (m_nDragMode == kDragMove || m_nDragMode == kDragResize) {
            MoveCurrent(p);
        }
        // This update also covers MoveCurrent, which reads m_ptLast but does not advance it.
        m_ptLast = m_ptDragLast = p;
        return;
    }
    if (m_nDragMode == kDragNone) {
        const CCell *cell = m_model.FindCellAt(p);
        int zone = kZoneNone;
        if (cell) {
            zone = HitZone(cell->m_rcCanvas, p);
            // Screens cannot be resized, so hovering over their edges shows the arrow.
            if (cell->isScreen() && zone != kZoneInterior)
                zone = kZoneNone;
        }
        m_host.SetZoneCursor(zone);
    }
}

void CanvasEditor::ApplySnapOnRelease(CCell &cell)
{
    // A drag step inside the snap distance leaves the output behind; without
    // a snap on release the output follows the canvas where the item lies.
    m_snap = {};
    SyncOutputRect(m_nZone, cell);
    for (const auto &other : m_model.items()) {
        if (other.get() == &cell || other->isHidden())
            continue;
        // Only the first other visible item that snaps, in list order, is applied.
        const SnapMatch match = FindSnap(cell.m_rcCanvas, other->m_rcCanvas);
        if (!match.found())
            continue;
        // Both rectangles are snapped. The output is worked out from both items' outputs and
        // seams, with the snapped canvas rectangle converted for reference.
        cell.m_rcCanvas = ApplySnapToCanvas(cell.m_rcCanvas, other->m_rcCanvas, match);
        const EdgeRect converted = m_model.CanvasToOutput(cell.m_rcCanvas, cell);
        cell.m_rcOutput =
            ApplySnapToOutput(cell.m_rcOutput, cell.m_rcSeamOutput, other->m_rcOutput, other->m_rcSeamOutput, match,
                              converted);
        break;
    }
    // The snap is cleared again so no guide is left shown after the release.
    m_snap = {};
}

void CanvasEditor::Release(QPoint)
{
    m_snap = {};
    m_bBand = false;
    m_model.Redraw();
    if (m_bCapture) {
        // The release point itself is not used; the last confined move decides whether anything
        // moved.
        const bool moved = m_ptDragStart != m_ptDragLast;
        CCell *cell = m_model.current();
        if (m_bGroup || m_nDragMode == kDragFocusRect) {
            // A dragged group reports every selected item without a release snap. A focus
            // rectangle reports nothing.
            if (m_bGroup && m_nDragMode != kDragNone && moved) {
                for (const auto &item : m_model.items())
                    if (item->isSelected())
                        m_host.PostItemChanged(*item);
            }
        } else if (m_nDragMode != kDragNone && cell && moved && !(cell->isLayer() && cell->m_bPreviewMode)) {
            ApplySnapOnRelease(*cell);
            m_model.PlaceCanvasOnly(*cell);
            m_host.PostItemChanged(*cell);
            // If the moved layer is the one blinking, the blink stops.
            if (cell->isLayer() && cell->m_nLayerId == m_blink.layer())
                m_blink.Stop();
        }
        m_model.Redraw();
    }
    m_nDragMode = kDragNone;
    m_bCapture = false;
    m_confine.reset();
}

void CanvasEditor::EndDrag()
{
    // Without capture or a band there is nothing to end, so a second call does nothing.
    if (m_bCapture || m_bBand)
        Release(m_ptDragLast);
}

void CanvasEditor::DoubleClick(QPoint p)
{
    CCell *cell = m_model.FindCellAt(p);
    // Only layers outside preview mode grow.
    if (!cell || !cell->isLayer() || cell->m_bPreviewMode)
        return;
    const SplitAreaHit area = m_model.GetSplitAreaUnion(*cell);
    // A layer over no split area stays as it is.
    if (area.canvas.isEmpty())
        return;
    // The double-click toggles: a layer that already fills its areas goes back to its saved
    // rectangles. If none are saved, it is only reported again.
    if (cell->m_rcCanvas == area.canvas) {
        if (cell->m_rcSavedCanvas.isEmpty()) {
            m_host.PostItemChanged(*cell);
            m_model.Redraw();
            return;
        }
        cell->m_rcCanvas = cell->m_rcSavedCanvas;
        cell->m_rcOutput = NormalizeOutputRect(cell->m_rcSavedOutput);
    } else {
        // Both rectangles are saved before growing, so the next double-click can restore them.
        cell->m_rcSavedCanvas = cell->m_rcCanvas;
        cell->m_rcSavedOutput = cell->m_rcOutput;
        cell->m_rcCanvas = area.canvas;
        cell->m_rcOutput = NormalizeOutputRect(area.output);
    }
    m_model.PlaceCanvasOnly(*cell);
    m_host.PostItemChanged(*cell);
    m_model.Redraw();
}

} // namespace slate
