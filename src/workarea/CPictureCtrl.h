#pragma once

#include "workarea/CanvasEditor.h"
#include "workarea/CanvasItemChange.h"
#include "workarea/CanvasModel.h"
#include "workarea/CellPainter.h"
#include "workarea/FacePieceCache.h"
#include "workarea/TextBlockCache.h"
#include "workarea/LayerBlink.h"
#include "workarea/LayerOcclusion.h"

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace slate {

// The native child window of a layer item that a preview renderer draws into.
class CellVideoWidget : public QWidget {
    Q_OBJECT
public:
    explicit CellVideoWidget(int layerId, QWidget *parent);
    const std::shared_ptr<CellVideoSink> &sink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    std::shared_ptr<CellVideoSink> m_sink;
};

// The canvas control: paints the screens and layers, forwards the mouse to
// the editing logic, blinks a refused layer, and keeps the layer items' video
// windows in step. Reports to the canvas dialog by posted signals.
class CPictureCtrl : public QWidget, public CanvasModelObserver, public CanvasEditorHost {
    Q_OBJECT
public:
    enum : int { kControlId = 1000, kGridStep = 40 };

    explicit CPictureCtrl(QWidget *parent = nullptr);
    ~CPictureCtrl() override;

    CanvasModel &model() { return m_model; }
    const CanvasModel &model() const { return m_model; }
    CanvasEditor &editor() { return m_editor; }
    LayerBlink &blink() { return m_blink; }
    const CellLook &look() const { return m_look; }

    void SetGrid(bool on) { m_bGrid = on; }
    // The dialog's visible part of the canvas, in canvas pixels.
    void SetVisibleAreaSource(std::function<EdgeRect()> source) { m_visible = std::move(source); }

    // Live previews: whether layer items get video windows, and the players.
    void SetPreviewsOn(bool on) { m_bPreviewsOn = on; }
    bool PreviewsOn() const { return m_bPreviewsOn; }
    void SetPreviewBinding(PreviewBinding *binding) { m_pPlayers = binding; }
    PreviewBinding *Players() const { return m_pPlayers; }
    // The video window of a layer item, if it has one.
    CellVideoWidget *VideoWidget(int layerId) const;
    // Shows or hides every layer's video window (the work area's buttons).
    void ShowAllLayerSurfaces(bool on);
    void SetCellSource(CCell &cell, PortId source);
    // Turns the live preview of every layer showing the source on or off.
    void ShowSourcePreview(PortId source, bool on);

    bool IsOverlapLimitExceeded() const;
    // The layer-error reply: blink the layer until it is moved.
    void StartBlink(int layerId);
    bool BlinkTimerActive() const { return m_blinkTimer.isActive(); }

signals:
    void itemSelected(slate::CellKey key);
    void itemChanged(slate::CanvasItemChange change);
    void autoScrollRequested(int dx, int dy);
    // Asks the input panel for the source rectangle of a live layer.
    void sourceRectRequested(slate::PortId source, int quarter);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    // CanvasModelObserver
    void OnLayerCellAdded(CCell &cell) override;
    void OnCellUnbinding(CCell &cell) override;
    void OnCellPlaced(CCell &cell) override;
    void OnCellRemoving(CCell &cell) override;
    void OnLayerOrderChanged() override;
    void OnRedraw(const EdgeRect &area) override;

    // CanvasEditorHost
    void PostItemSelected(const CellKey &key) override;
    void PostItemChanged(const CCell &cell) override;
    void SetZoneCursor(int zone) override;
    EdgeRect VisibleArea() const override;
    void AutoScroll(int dx, int dy) override;

private:
    // The items a paint within `bounds` may draw, in list order, into
    // m_paintable: the rectangles of a region are painted from them.
    void CollectPaintable(const EdgeRect &bounds);
    // The background, grid, layers and screens in `area`, of m_paintable.
    void PaintArea(QPainter &painter, const QRect &area);
    void PaintGrid(QPainter &painter, const std::vector<QRect> &areas);
    static constexpr int kMaxPaintedRects = 8;
    void PaintSnapGuide(QPainter &painter) const;
    CellVideoWidget *EnsureVideoWidget(CCell &cell);
    void DestroyVideoWidget(CCell &cell);
    void Unbind(CCell &cell);
    void BindToStream(CCell &cell);

    CanvasModel m_model;
    LayerBlink m_blink;
    CanvasEditor m_editor{m_model, m_blink, *this};
    TextBlockCache m_textBlocks;
    FacePieceCache m_facePieces;
    CellLook m_look;
    // Kept between paints for their room: what the layers above hide, and the layers painted.
    LayerOcclusion m_occlusion;
    struct PaintedLayer {
        const CCell *cell;
        int number; // in m_occlusion
        bool opaque;
    };
    std::vector<PaintedLayer> m_painted;
    std::vector<const CCell *> m_paintable;
    std::vector<QPoint> m_gridPoints;
    bool m_bGrid = false;
    bool m_bPreviewsOn = false;
    PreviewBinding *m_pPlayers = nullptr;
    std::map<int, QPointer<CellVideoWidget>> m_videoWidgets;
    std::function<EdgeRect()> m_visible;
    QBasicTimer m_blinkTimer;
};

} // namespace slate
