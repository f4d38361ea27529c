#pragma once

#include "workarea/CanvasModel.h"
#include "workarea/CellZones.h"
#include "workarea/LayerBlink.h"
#include "workarea/SnapCases.h"

#include <QPoint>

#include <optional>

namespace slate {

// What the mouse editing asks of the canvas window.
class CanvasEditorHost {
public:
    virtual ~CanvasEditorHost() = default;
    // The item was pressed (posted to the canvas dialog).
    virtual void PostItemSelected(const CellKey &key) = 0;
    // A finished move, resize or growth (posted with a copy of the record).
    virtual void PostItemChanged(const CCell &cell) = 0;
    // The cursor for a zone (kZoneNone: the arrow).
    virtual void SetZoneCursor(int zone) = 0;
    // The visible part of the canvas, in canvas pixels (for auto-scroll).
    virtual EdgeRect VisibleArea() const = 0;
    // Scroll the view one line (-1 or +1 per axis) during a drag.
    virtual void AutoScroll(int dx, int dy) = 0;
};

// Mouse editing of the canvas: pick, move, resize (layers), band selection,
// group moves, snapping and double-click growth. Works on canvas points; the
// window only forwards its mouse events and paints the state shown here.
class CanvasEditor {
public:
    enum DragMode : int { kDragNone = 0, kDragFocusRect = 1, kDragMove = 2, kDragResize = 3 };
    static constexpr int kMinItemSize = 8;

    CanvasEditor(CanvasModel &model, LayerBlink &blink, CanvasEditorHost &host)
        : m_model(model), m_blink(blink), m_host(host) {}

    void Press(QPoint p, bool ctrl);
    void Move(QPoint p);
    void Release(QPoint p);
    void DoubleClick(QPoint p);
    // A drag or band whose release will never come (a modal window took the
    // mouse) ends as a release where the mouse last moved it.
    void EndDrag();

    int dragMode() const { return m_nDragMode; }
    int zone() const { return m_nZone; }
    bool hasCapture() const { return m_bCapture; }
    bool bandActive() const { return m_bBand; }
    EdgeRect bandRect() const { return EdgeRect{m_ptBandStart.x(), m_ptBandStart.y(), m_ptBandEnd.x(), m_ptBandEnd.y()}; }
    bool groupMode() const { return m_bGroup; }
    int snapCase() const { return m_snap.snapCase; }
    EdgeRect snapTarget() const { return m_rcSnapTarget; }
    // The focus rectangle of a press beside every zone, while it is dragged.
    std::optional<EdgeRect> focusRect() const;
    // Where the press point may move (the cursor confinement), if anywhere.
    std::optional<EdgeRect> confinement() const { return m_confine; }

private:
    QPoint Confined(QPoint p) const;
    void ConfineFor(const CCell &cell, QPoint p);
    // The first snap of candidate against every other unhidden item, seams
    // added when withSeams; sets the shown snap case and target.
    void TestSnap(const EdgeRect &candidate, const CCell &dragged, bool withSeams);
    // Takes a candidate that differs and lies inside the client area.
    bool Accept(CCell &cell, const EdgeRect &candidate);
    void SyncOutputRect(int zone, CCell &cell);
    void ApplySnapOnRelease(CCell &cell);
    void AutoScrollAt(QPoint p);
    void MoveGroup(QPoint p);
    void MoveCurrent(QPoint p);
    // Where the snap guide is drawn; empty when none is shown.
    EdgeRect SnapGuideArea() const;
    // Asks to repaint area unless it is empty (an empty area means everything).
    void RedrawPart(const EdgeRect &area) const;
    void UpdateBand(QPoint p);

    CanvasModel &m_model;
    LayerBlink &m_blink;
    CanvasEditorHost &m_host;

    int m_nZone = kZoneNone;
    int m_nDragMode = kDragNone;
    QPoint m_ptLast;
    bool m_bBand = false;
    bool m_bGroup = false;
    bool m_bCapture = false;
    QPoint m_ptBandStart;
    QPoint m_ptBandEnd;
    SnapMatch m_snap;
    EdgeRect m_rcSnapTarget;
    QPoint m_ptDragStart;
    QPoint m_ptDragLast;
    std::optional<EdgeRect> m_confine;
};

} // namespace slate
