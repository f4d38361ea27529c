// The multi-preview editor with nine shown windows: one drag step (the mouse
// event, the move, the snapping against the other eight, the repaint of the
// canvas) beside a plain repaint of the whole panel.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/CMPIPDlg.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace slate;

namespace {

struct NineWindows {
    InputTable inputs;
    OutputTable outputs;
    CMPIPDlg *panel = nullptr;
    QImage frame{1400, 760, QImage::Format_RGB32};

    NineWindows()
    {
        inputs.AllocInputTable(9);
        for (std::uint32_t i = 0; i < 9; ++i)
            inputs.SetInputPortInfo({MakePortId(int(i), 2, PortType::Hdmi), i, 9, QStringLiteral("Camera")});
        outputs.AllocOutputTable(1);
        outputs.SetOutputPortInfo({MakePortId(0, 4, PortType::OutMultiPreview), 0, 1, {}});
        _MPIP_INFO info;
        info.MPREVIEWTYPE = kMpipUserLayout;
        info.MPREVIEWOPPORT = outputs.at(0)->port->id;
        for (int k = 0; k < kMpipWindowCount; ++k) {
            // Small windows spread apart, so a drag never leaves the canvas.
            info.windows[std::size_t(k)] = {kMpipUserLayout, 1, 640 * (k % 3) + 100, 360 * (k / 3) + 60, 400, 220,
                                            0, 0, 0, 1920, 1080, 1920, 1080, std::uint8_t(k), info.MPREVIEWOPPORT};
            info.MPREVIEWIPPORT[std::size_t(k)] = inputs.at(k)->port->id;
        }
        outputs.SetOutputMpipInfo(info);
        panel = new CMPIPDlg(outputs, inputs, {});
        panel->resize(1400, 760);
        panel->SetPortCount(1);
        panel->Editor().SelectPort(0);
    }

    void Paint(const QRect &area)
    {
        QPainter painter(&frame);
        panel->render(&painter, area.topLeft(), QRegion(area), QWidget::DrawChildren);
    }
};

NineWindows &Panel()
{
    static NineWindows nine;
    return nine;
}

void BM_MpipPanelRepaint(benchmark::State &state)
{
    NineWindows &nine = Panel();
    for (auto _ : state)
        nine.Paint(nine.panel->rect());
}
BENCHMARK(BM_MpipPanelRepaint)->Unit(benchmark::kMicrosecond);

// Window 4 dragged to and fro by one pixel: the event, the snap tests, the
// canvas repainted.
void BM_MpipDragStepNineWindows(benchmark::State &state)
{
    NineWindows &nine = Panel();
    CMPIPDlg &panel = *nine.panel;
    const QPoint start = panel.Editor().WindowRects()[4].toQRect().center();
    panel.Editor().PressWindows(start);
    int step = 0;
    const QRect canvas = kMpipCanvas.toQRect().adjusted(-10, -10, 10, 10);
    for (auto _ : state) {
        const QPoint p = start + QPoint(step++ % 2, 0);
        QMouseEvent move(QEvent::MouseMove, p, panel.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        nine.Paint(canvas);
    }
    panel.Editor().Release();
}
BENCHMARK(BM_MpipDragStepNineWindows)->Unit(benchmark::kMicrosecond);

} // namespace
