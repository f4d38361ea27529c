// The canvas at wall scale: painting 72 screens and 432 layers into a
// 1920 x 1080 view, finding the item under one mouse position, and one drag
// step of a layer from the mouse event to the repainted view.
#include "workarea/CPictureCtrl.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

using namespace slate;

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

// Keeps what the canvas asked to repaint, so a drag step paints only that.
class RecordingCanvas : public CPictureCtrl {
public:
    QRegion dirty;

protected:
    void OnRedraw(const EdgeRect &area) override
    {
        dirty += area.isEmpty() ? rect() : area.normalized().grown(2, 2, 2, 2).toQRect();
        CPictureCtrl::OnRedraw(area);
    }
};

// 72 screens of 1920 x 1080 in nine columns and eight rows at zoom 9 fill
// the view; 432 layers lie over them, six per screen.
struct WallCanvas {
    RecordingCanvas control;
    QImage frame{kViewWidth, kViewHeight, QImage::Format_RGB32};

    WallCanvas()
    {
        control.resize(10000, 10000);
        control.SetGrid(true);
        control.SetVisibleAreaSource([] { return EdgeRect{0, 0, kViewWidth, kViewHeight}; });
        CanvasModel &model = control.model();
        model.SetClient({0, 0, 10000, 10000});
        model.SetZooms({9, 9}, {9, 9});
        for (int i = 0; i < 72; ++i)
            model.AddScreenCell(1920, 1080, QStringLiteral("Screen-%1:%2-DVI A").arg(i + 1).arg(i % 4 + 1),
                                (i % 9) * 1920, (i / 9) * 1080, PortId(0x0200 + i));
        for (int id = 0; id < 432; ++id) {
            const int screen = id / 6, part = id % 6;
            model.AddLayerCell(900, 500, (screen % 9) * 1920 + (part % 3) * 500 + 40,
                               (screen / 9) * 1080 + (part / 3) * 520 + 30, QStringLiteral("Layer-%1 : Src.:1-HDMI A").arg(id + 1),
                               id, 0x1801, 0);
        }
        // The layer view: screens drawn as frames, layers pickable.
        for (const auto &cell : model.items())
            if (cell->isScreen())
                cell->m_bPictureLook = cell->m_bPreviewMode = true;
        // The first paint loads the font and lays out every text: not what a
        // repaint costs, and long enough to make a benchmark's only iteration.
        Paint();
    }

    void Paint(const QRegion &region = QRegion(0, 0, kViewWidth, kViewHeight))
    {
        QPainter painter(&frame);
        control.render(&painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    }
};

WallCanvas &Wall()
{
    static WallCanvas wall;
    return wall;
}

void BM_CanvasPaint72Screens432Layers(benchmark::State &state)
{
    WallCanvas &wall = Wall();
    for (auto _ : state) {
        wall.Paint();
        benchmark::DoNotOptimize(wall.frame.constBits());
    }
    state.SetLabel("1920x1080 view, zoom 9");
}
BENCHMARK(BM_CanvasPaint72Screens432Layers)->Unit(benchmark::kMillisecond);

void BM_CanvasHitTest(benchmark::State &state)
{
    WallCanvas &wall = Wall();
    // A point over the first layer: the search walks the screens and almost
    // every layer (topmost first) before it finds it.
    const QPoint p(10, 10);
    const QPoint first(wall.control.model().FindLayer(0)->m_rcCanvas.left + 3,
                       wall.control.model().FindLayer(0)->m_rcCanvas.top + 3);
    bool found = false;
    for (auto _ : state) {
        found = wall.control.model().FindCellAt(state.range(0) ? first : p) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(state.range(0) ? "lowest layer" : "empty spot");
}
BENCHMARK(BM_CanvasHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same rectangles filled with plain QPainter calls into the same frame:
// the floor any canvas paint on this machine is measured against.
struct PlainFill {
    std::vector<QRect> layers, screens;

    explicit PlainFill(const WallCanvas &wall)
    {
        for (const auto &cell : wall.control.model().items())
            (cell->isScreen() ? screens : layers).push_back(cell->m_rcCanvas.toQRect());
    }

    void Paint(QImage &frame) const
    {
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::black);
        for (const QRect &r : layers)
            painter.fillRect(r, QColor(0, 128, 192));
        painter.setPen(Qt::green);
        painter.setBrush(Qt::NoBrush);
        for (const QRect &r : screens)
            painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
};

void BM_PlainFillOfTheSameRectangles(benchmark::State &state)
{
    WallCanvas &wall = Wall();
    const PlainFill plain(wall);
    for (auto _ : state) {
        plain.Paint(wall.frame);
        benchmark::DoNotOptimize(wall.frame.constBits());
    }
    state.SetLabel("background, 432 fills, 72 frames");
}
BENCHMARK(BM_PlainFillOfTheSameRectangles)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The canvas and the plain fill painted in turn, so that both meet the same
// load from the rest of the machine: their ratio holds steadier than that of
// two benchmarks run one after the other. The time is the canvas's.
void BM_CanvasOverPlainFill(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    WallCanvas &wall = Wall();
    const PlainFill plain(wall);
    std::vector<double> canvas, fill;
    for (auto _ : state) {
        const auto start = Clock::now();
        wall.Paint();
        const auto painted = Clock::now();
        plain.Paint(wall.frame);
        const auto filled = Clock::now();
        canvas.push_back(std::chrono::duration<double>(painted - start).count());
        fill.push_back(std::chrono::duration<double>(filled - painted).count());
        state.SetIterationTime(canvas.back());
    }
    const double c = Median(canvas), p = Median(fill);
    state.counters["canvas_ms"] = c * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["ratio"] = p > 0 ? c / p : 0;
    state.SetLabel("medians of alternate paints");
}
BENCHMARK(BM_CanvasOverPlainFill)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CanvasDragStep(benchmark::State &state)
{
    WallCanvas &wall = Wall();
    const bool dirtyOnly = state.range(0) != 0;
    const EdgeRect start = wall.control.model().FindLayer(200)->m_rcCanvas;
    const QPoint grab(start.left + start.width() / 2, start.top + start.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, grab, wall.control.mapToGlobal(grab), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wall.control, &press);
    int step = 0;
    for (auto _ : state) {
        const QPoint p = grab + QPoint((step++ & 1) ? 0 : 1, 0);
        QMouseEvent move(QEvent::MouseMove, p, wall.control.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        wall.control.dirty = QRegion();
        QApplication::sendEvent(&wall.control, &move);
        if (dirtyOnly)
            wall.Paint(wall.control.dirty & QRect(0, 0, kViewWidth, kViewHeight));
        else
            wall.Paint();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, grab, wall.control.mapToGlobal(grab), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&wall.control, &release);
    QApplication::processEvents();
    state.SetLabel(dirtyOnly ? "mouse move, snap test against 503 items, repaint of what it asked for"
                             : "mouse move, snap test against 503 items, repaint of the whole view");
}
BENCHMARK(BM_CanvasDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
