// The sources panel's heavy cases: rebuilding its 180 tiles from the input
// table and repainting it, beside a plain repaint of the same rectangles; and
// nine live previews at 30 frames a second drawn into its tiles, beside the
// same nine players decoding with nothing to draw into (process CPU time
// over real time = cores used).
#include "device/tables/InputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// 36 four-area inputs: five tiles each, 180 in all.
InputTable FullTable()
{
    InputTable inputs;
    inputs.AllocInputTable(36);
    for (std::uint32_t i = 0; i < 36; ++i) {
        inputs.SetInputPortInfo({PortId(0x6000 | i), i, 36, {}});
        _SIGNAL_INFO s;
        s.id = PortId(0x6000 | i);
        s.SIGNALHACTIVE = 3840;
        s.SIGNALVACTIVE = 2160;
        inputs.at(int(i))->signal = s;
    }
    return inputs;
}

void BM_Rebuild180TilesAndRepaint(benchmark::State &state)
{
    InputTable inputs = FullTable();
    CShowSignalDlg panel(inputs);
    panel.resize(1400, CShowSignalDlg::kPanelHeight);
    QImage target(panel.size(), QImage::Format_RGB32);
    const _PORT_INFO last = *inputs.at(35)->port;
    for (auto _ : state) {
        panel.RebuildSourceTiles(last);
        panel.render(&target);
    }
    state.counters["tiles"] = panel.TileCount();
}
BENCHMARK(BM_Rebuild180TilesAndRepaint)->Unit(benchmark::kMicrosecond);

// The same page's rectangles filled and framed, with the panel's background.
void BM_PlainRepaintOfTheRectangles(benchmark::State &state)
{
    InputTable inputs = FullTable();
    CShowSignalDlg panel(inputs);
    panel.resize(1400, CShowSignalDlg::kPanelHeight);
    panel.RebuildSourceTiles(*inputs.at(35)->port);
    QImage target(panel.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.fillRect(target.rect(), QColor(0x2E, 0x2E, 0x2E));
        for (int t = 0; t < panel.TilesPerPage(); ++t) {
            const SourceTileRects &r = panel.TileRects(t);
            painter.fillRect(r.icon.toQRect(), Qt::darkGray);
            painter.drawRect(r.name.toQRect());
        }
    }
}
BENCHMARK(BM_PlainRepaintOfTheRectangles)->Unit(benchmark::kMicrosecond);

const sim::SimPreviewClip &Clip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(60, 5, 30, 352, 240, 48);
    return clip;
}

// Nine inputs on the nine streams of one board, the players fed one frame
// every 33 ms for a second per iteration; drawn into the panel's tiles or not.
void NinePreviews(benchmark::State &state, bool intoThePanel)
{
    InputTable inputs;
    inputs.AllocInputTable(9);
    std::vector<PortId> ports;
    _BOARD_INFO board;
    board.streamCount = 9;
    board.boardCount = 1;
    for (std::uint32_t i = 0; i < 9; ++i) {
        const PortId id = PortId(0x1800 | i);
        inputs.SetInputPortInfo({id, i, 9, {}});
        ports.push_back(id);
        board.portIds[i] = id;
    }
    PreviewReceiver::Settings settings;
    settings.player.decoderFactory = platform::H264DecoderFactory();
    if (intoThePanel)
        settings.player.sink = std::make_shared<PaintedPreviewSink>();
    PreviewReceiver receiver(settings);
    receiver.SetBoardInfo(board, true, QStringLiteral("127.0.0.2"), std::nullopt, ports);
    CShowSignalDlg panel(inputs);
    panel.resize(1400, CShowSignalDlg::kPanelHeight);
    for (const _INPUT_INFO &input : inputs.entries())
        panel.RebuildSourceTiles(*input.port);
    panel.show();
    if (intoThePanel) {
        panel.SetDecodeStreams(&receiver, true); // starts the nine players with the tiles as outputs
    } else {
        for (int p = 0; p < 9; ++p) {
            receiver.player(p)->SetPictureSize(352, 240);
            receiver.player(p)->Start();
        }
    }
    const auto &frames = Clip().frames;
    std::size_t i = 0;
    int drawn = 0;
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 30; ++tick) {
            for (int p = 0; p < 9; ++p)
                receiver.player(p)->PushPacket(frames[i]);
            i = (i + 1) % frames.size();
            next += 33ms;
            QApplication::processEvents();
            std::this_thread::sleep_until(next);
        }
    }
    for (int p = 0; p < 9; ++p)
        drawn += receiver.player(p)->counts().picturesDrawn;
    panel.SetDecodeStreams(nullptr, false);
    receiver.StopAllDecode();
    state.counters["pictures"] = double(drawn);
}

void BM_NinePreviewsInThePanelAt30Fps(benchmark::State &state) { NinePreviews(state, true); }
void BM_NineBareDecodesAt30Fps(benchmark::State &state) { NinePreviews(state, false); }
BENCHMARK(BM_NinePreviewsInThePanelAt30Fps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);
BENCHMARK(BM_NineBareDecodesAt30Fps)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

} // namespace
