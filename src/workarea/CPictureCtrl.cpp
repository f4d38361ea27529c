#include "workarea/CPictureCtrl.h"

#include "workarea/OverlapLimits.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <optional>

namespace slate {
namespace {

const QColor kGuideYellow(255, 255, 0);

Qt::CursorShape CursorForZone(int zone)
{
    switch (zone) {
    case kZoneLeft:
    case kZoneRight: return Qt::SizeHorCursor;
    case kZoneTop:
    case kZoneBottom: return Qt::SizeVerCursor;
    case kZoneTopLeft:
    case kZoneBottomRight: return Qt::SizeFDiagCursor;
    case kZoneBottomLeft:
    case kZoneTopRight: return Qt::SizeBDiagCursor;
    case kZoneInterior: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

CellVideoWidget::CellVideoWidget(int layerId, QWidget *parent)
    : QWidget(parent), m_sink(std::make_shared<CellVideoSink>(layerId))
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    resize(kPreviewFrameWidth, kPreviewFrameHeight);
}

CPictureCtrl::CPictureCtrl(QWidget *parent) : QWidget(parent)
{
    m_look.SetFont(CanvasFont());
    m_look.blocks = &m_textBlocks;
    m_look.pieces = &m_facePieces;
    m_model.SetObserver(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPictureCtrl::~CPictureCtrl()
{
    m_model.RemoveAllCells();
    m_model.SetObserver(nullptr);
}

bool CPictureCtrl::IsOverlapLimitExceeded() const { return slate::IsOverlapLimitExceeded(m_model.items()); }

void CPictureCtrl::StartBlink(int layerId)
{
    m_blink.Start(layerId);
    m_blinkTimer.start(LayerBlink::kPeriodMs, this);
}

// --- painting

void CPictureCtrl::PaintGrid(QPainter &painter, const std::vector<QRect> &areas)
{
    const EdgeRect view = VisibleArea();
    m_gridPoints.clear();
    for (const QRect &area : areas) {
        const int x0 = view.left + std::max(0, (area.left() - view.left + kGridStep - 1) / kGridStep) * kGridStep;
        const int y0 = view.top + std::max(0, (area.top() - view.top + kGridStep - 1) / kGridStep) * kGridStep;
        for (int y = y0; y <= area.bottom() && y < view.bottom; y += kGridStep)
            for (int x = x0; x <= area.right() && x < view.right; x += kGridStep)
                m_gridPoints.push_back(QPoint(x, y));
    }
    painter.setPen(Qt::white);
    painter.drawPoints(m_gridPoints.data(), int(m_gridPoints.size()));
}

void CPictureCtrl::PaintSnapGuide(QPainter &painter) const
{
    const EdgeRect t = m_editor.snapTarget();
    painter.setPen(QPen(kGuideYellow, 2));
    painter.setBrush(Qt::NoBrush);
    switch (m_editor.snapCase()) {
    case kZoneLeft: painter.drawLine(t.left, t.top, t.left, t.bottom); break;
    case kZoneTop: painter.drawLine(t.left, t.top, t.right, t.top); break;
    case kZoneRight: painter.drawLine(t.right, t.top, t.right, t.bottom); break;
    case kZoneBottom: painter.drawLine(t.left, t.bottom, t.right, t.bottom); break;
    case kZoneTopLeft: painter.drawRect(t.left, t.top, 10, 10); break;
    case kZoneBottomLeft: painter.drawRect(t.left, t.bottom, 10, 10); break;
    case kZoneTopRight: painter.drawRect(t.right, t.top, 10, 10); break;
    case kZoneBottomRight: painter.drawRect(t.right, t.bottom, 10, 10); break;
    default: break;
    }
}

// Where an item paints: a layer one pixel around its rectangle, a shown
// screen with its seams and one pixel more; nowhere for a hidden screen.
static std::optional<EdgeRect> PaintedBounds(const CCell &cell)
{
    if (cell.isLayer())
        return cell.m_rcCanvas.normalized().grown(1, 1, 1, 1);
    if (cell.isScreen() && !cell.isHidden())
        return cell.m_rcCanvas.normalized().grown(cell.m_rcSeamCanvas).grown(1, 1, 1, 1);
    return std::nullopt;
}

void CPictureCtrl::CollectPaintable(const EdgeRect &bounds)
{
    m_paintable.clear();
    for (const auto &cell : m_model.items())
        if (const std::optional<EdgeRect> painted = PaintedBounds(*cell); painted && IntersectsNonEmpty(*painted, bounds))
            m_paintable.push_back(cell.get());
}

void CPictureCtrl::PaintArea(QPainter &painter, const QRect &area)
{
    const EdgeRect exposed = EdgeRect::fromQRect(area);
    // As on the wall: layer 0 on top, so the layers are painted from the
    // highest number down, each without what the opaque ones above hide.
    m_occlusion.Reset(area);
    m_painted.clear();
    for (const CCell *cell : m_paintable) {
        if (!cell->isLayer())
            continue;
        const EdgeRect r = cell->m_rcCanvas.normalized();
        if (!IntersectsNonEmpty(r.grown(1, 1, 1, 1), exposed))
            continue;
        const bool opaque = PaintsOpaque(*cell);
        m_painted.push_back({cell, m_occlusion.Add(r.toQRect(), opaque), opaque});
    }
    // The background and its grid only where no opaque layer paints over them.
    const std::vector<QRect> &uncovered = m_occlusion.Uncovered();
    for (const QRect &r : uncovered)
        painter.fillRect(r, Qt::black);
    if (m_bGrid)
        PaintGrid(painter, uncovered);
    for (auto it = m_painted.rbegin(); it != m_painted.rend(); ++it) {
        if (it->opaque) {
            const QRect part = m_occlusion.Visible(it->number);
            DrawCell(painter, *it->cell, m_look, &part);
        } else {
            DrawCell(painter, *it->cell, m_look);
        }
    }
    for (const CCell *cell : m_paintable) {
        if (!cell->isScreen() || cell->isHidden())
            continue;
        const EdgeRect outer = cell->m_rcCanvas.normalized().grown(cell->m_rcSeamCanvas).grown(1, 1, 1, 1);
        if (!IntersectsNonEmpty(outer, exposed))
            continue;
        DrawCell(painter, *cell, m_look, &area);
        DrawScreenExtras(painter, *cell, m_look, &area);
    }
}

void CPictureCtrl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_look.devicePixelRatio = devicePixelRatioF(); // a lookup of the screen: once, not per item
    // A window over the canvas (a dialog, a panel) leaves it a region of
    // several rectangles, and the painter then clips every fill and copy row
    // by row. Painted one rectangle at a time, each its own clip, copies and
    // fills are whole rows again and nothing is drawn under that window. Many
    // small rectangles (a drag's pieces) are painted as their bounds.
    const QRegion &region = event->region();
    // The items are sorted out once for the whole region, not once per rectangle.
    CollectPaintable(EdgeRect::fromQRect(event->rect()));
    if (region.rectCount() <= 1 || region.rectCount() > kMaxPaintedRects) {
        PaintArea(painter, event->rect());
    } else {
        for (const QRect &area : region) {
            painter.setClipRect(area);
            PaintArea(painter, area);
        }
        painter.setClipping(false);
    }
    PaintSnapGuide(painter);
    if (m_editor.bandActive()) {
        painter.setPen(QPen(kGuideYellow, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_editor.bandRect().normalized().toQRect());
    }
    if (const auto focus = m_editor.focusRect()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(focus->toQRect());
    }
    if (!m_blink.active()) {
        m_blinkTimer.stop();
        return;
    }
    if (const auto frame = m_blink.OnPaint(m_model)) {
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame->toQRect());
    }
    m_blinkTimer.start(LayerBlink::kPeriodMs, this);
}

void CPictureCtrl::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blinkTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_blinkTimer.stop();
    if (const auto area = m_blink.OnTimer(m_model))
        update(area->toQRect());
    else
        update(); // the paint arms the timer again while a layer is named
}

// --- mouse and keys

bool CPictureCtrl::event(QEvent *event)
{
    // A modal window shown during a drag (the progress window of a long
    // save) keeps the release from this window: the drag ends now, so the
    // item does not follow a mouse whose button is up.
    if (event->type() == QEvent::WindowBlocked)
        m_editor.EndDrag();
    return QWidget::event(event);
}

void CPictureCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_editor.Press(event->position().toPoint(), event->modifiers() & Qt::ControlModifier);
}

void CPictureCtrl::mouseMoveEvent(QMouseEvent *event) { m_editor.Move(event->position().toPoint()); }

void CPictureCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_editor.Release(event->position().toPoint());
}

void CPictureCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_editor.DoubleClick(event->position().toPoint());
}

void CPictureCtrl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

// --- editor host

void CPictureCtrl::PostItemSelected(const CellKey &key)
{
    QMetaObject::invokeMethod(this, [this, key] { emit itemSelected(key); }, Qt::QueuedConnection);
}

void CPictureCtrl::PostItemChanged(const CCell &cell)
{
    const CanvasItemChange change = MakeItemChange(cell);
    QMetaObject::invokeMethod(this, [this, change] { emit itemChanged(change); }, Qt::QueuedConnection);
}

void CPictureCtrl::SetZoneCursor(int zone) { setCursor(CursorForZone(zone)); }

EdgeRect CPictureCtrl::VisibleArea() const { return m_visible ? m_visible() : EdgeRect::fromQRect(rect()); }

void CPictureCtrl::AutoScroll(int dx, int dy)
{
    emit autoScrollRequested(dx, dy);
    repaint();
}

// --- model observer

void CPictureCtrl::OnRedraw(const EdgeRect &area)
{
    if (area.isEmpty())
        update();
    else
        update(area.normalized().grown(2, 2, 2, 2).toQRect());
}

void CPictureCtrl::OnLayerOrderChanged()
{
    if (m_videoWidgets.empty())
        return; // no live preview: nothing to restack (every load)
    // Raised from the highest number down: layer 0's window ends on top.
    const CellList &items = m_model.items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if ((*it)->isLayer())
            if (CellVideoWidget *w = VideoWidget((*it)->m_nLayerId))
                w->raise();
}

CellVideoWidget *CPictureCtrl::VideoWidget(int layerId) const
{
    const auto it = m_videoWidgets.find(layerId);
    return it == m_videoWidgets.end() ? nullptr : it->second.data();
}

CellVideoWidget *CPictureCtrl::EnsureVideoWidget(CCell &cell)
{
    CellVideoWidget *w = VideoWidget(cell.m_nLayerId);
    if (!w) {
        w = new CellVideoWidget(cell.m_nLayerId, this);
        w->move(cell.m_rcCanvas.left, cell.m_rcCanvas.top);
        m_videoWidgets[cell.m_nLayerId] = w;
    }
    cell.m_sink = w->sink();
    {
        std::lock_guard lock(cell.m_sink->mutex());
        cell.m_sink->window = std::uintptr_t(w->winId());
        cell.m_sink->update = cell.m_sink->dest = cell.m_sink->full = VideoRect{};
        cell.m_sink->source = cell.m_rcSource;
    }
    OnCellPlaced(cell);
    return w;
}

void CPictureCtrl::DestroyVideoWidget(CCell &cell)
{
    if (cell.m_sink)
        cell.m_sink->Detach();
    cell.m_sink.reset();
    cell.m_bLive = false;
    const auto it = m_videoWidgets.find(cell.m_nLayerId);
    if (it != m_videoWidgets.end()) {
        delete it->second.data();
        m_videoWidgets.erase(it);
    }
}

void CPictureCtrl::Unbind(CCell &cell)
{
    if (m_pPlayers && cell.m_nStream >= 0 && cell.m_sink)
        m_pPlayers->Unbind(cell.m_nStream, cell.m_sink.get());
}

void CPictureCtrl::BindToStream(CCell &cell)
{
    cell.m_nStream = m_pPlayers ? m_pPlayers->FindPreviewStream(cell.m_nPortId) : -1;
    CellVideoWidget *w = VideoWidget(cell.m_nLayerId);
    if (cell.m_nStream < 0) {
        cell.m_bLive = false;
        if (w)
            w->hide();
        return;
    }
    cell.m_bLive = true;
    {
        std::lock_guard lock(cell.m_sink->mutex());
        cell.m_sink->live = true;
    }
    m_pPlayers->Bind(cell.m_nStream, cell.m_sink);
    if (w && !cell.m_bSurfaceHidden)
        w->show();
}

void CPictureCtrl::OnLayerCellAdded(CCell &cell)
{
    if (!m_bPreviewsOn)
        return;
    EnsureVideoWidget(cell);
    BindToStream(cell);
    if (!cell.m_bLive)
        DestroyVideoWidget(cell);
    emit sourceRectRequested(cell.m_nPortId, cell.m_nQuarter);
}

void CPictureCtrl::OnCellUnbinding(CCell &cell) { Unbind(cell); }

void CPictureCtrl::OnCellPlaced(CCell &cell)
{
    if (m_videoWidgets.empty())
        return; // no live preview: every layer item at a load
    CellVideoWidget *w = cell.isLayer() ? VideoWidget(cell.m_nLayerId) : nullptr;
    if (!w)
        return;
    const EdgeRect r = cell.m_rcCanvas.normalized();
    w->setGeometry(r.toQRect());
    std::lock_guard lock(cell.m_sink->mutex());
    cell.m_sink->width = r.width();
    cell.m_sink->height = r.height();
}

void CPictureCtrl::OnCellRemoving(CCell &cell)
{
    if (cell.isScreen())
        return;
    if (!cell.m_sink && m_videoWidgets.empty()) {
        // Nothing bound, no video window to find: a clear at every load.
        cell.m_bLive = false;
        cell.m_nStream = -1;
        return;
    }
    Unbind(cell);
    DestroyVideoWidget(cell);
    cell.m_nStream = -1;
}

void CPictureCtrl::ShowAllLayerSurfaces(bool on)
{
    // Without video windows (no live preview, every load's end) no item is
    // touched: a load asks three times.
    if (m_videoWidgets.empty()) {
        update();
        return;
    }
    for (const auto &cell : m_model.items()) {
        CellVideoWidget *w = cell->isLayer() ? VideoWidget(cell->m_nLayerId) : nullptr;
        if (!w)
            continue;
        cell->m_bSurfaceHidden = !on;
        if (on) {
            BindToStream(*cell);
        } else {
            Unbind(*cell);
            cell->m_bLive = false;
            w->hide();
        }
    }
    update();
}

void CPictureCtrl::SetCellSource(CCell &cell, PortId source)
{
    EnsureVideoWidget(cell);
    Unbind(cell);
    cell.m_nPortId = source;
    BindToStream(cell);
}

void CPictureCtrl::ShowSourcePreview(PortId source, bool on)
{
    for (const auto &item : m_model.items()) {
        CCell &cell = *item;
        if (!cell.isLayer() || cell.m_nPortId != source)
            continue;
        if (!on) {
            Unbind(cell);
            DestroyVideoWidget(cell);
            continue;
        }
        CellVideoWidget *w = EnsureVideoWidget(cell);
        cell.m_nStream = m_pPlayers ? m_pPlayers->FindPreviewStream(source) : -1;
        if (cell.m_nStream >= 0)
            m_pPlayers->Bind(cell.m_nStream, cell.m_sink);
        cell.m_bLive = true;
        {
            std::lock_guard lock(cell.m_sink->mutex());
            cell.m_sink->live = true;
        }
        if (!cell.m_bSurfaceHidden)
            w->show();
        // The area is the layer's stored one, never read back from its label.
        emit sourceRectRequested(source, cell.m_nQuarter);
    }
    update();
}

} // namespace slate
