// The sources panel's heavy cases: rebuilding its 180 tiles from the input
// table and repainting it, beside a plain repaint of the same rectangles; and
// nine live previews at 30 frames a second drawn into the tiles of the
// program's own sources panel (with the sink the program chooses: SDL under
// X11, painted pictures offscreen), beside nine players decoding with nothing
// to draw into, in interleaved rounds.
//   QT_QPA_PLATFORM=offscreen build/default/bench/SourcePanelBench
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/default/bench/SourcePanelBench
#include "ProgramBuilder.h"

#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/MessageBoxes.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/preview/WorkAreaPreview.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The program as operators run it (main.cpp's registrations, the main window
// and the parts that join it), on a folder of its own and a link that sends
// nowhere but loopback.
struct RunningProgram {
    QTemporaryDir folder;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<COrrin_SlateDlg> window;

    RunningProgram()
    {
        platform::setProgramFolder(folder.path() + QLatin1Char('/'));
        // Nobody is there to answer a question (the close asks one): yes.
        SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
        COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
        LinkSettings link;
        link.commandPort = 0;
        link.searchPort = 0;
        link.broadcastAddress = QStringLiteral("127.0.0.1");
        link.tcpPort = 1;
        services = std::make_unique<AppServices>(link);
        window = bench::BuildTheProgram(*services);
        // Nobody is there to log in at the close.
        window->SetLoginPrompt([] { return true; });
        window->show();
        QApplication::processEvents();
    }
    ~RunningProgram()
    {
        window->OnClose();
        window.reset();
        services->Stop();
    }
};

// Nine inputs on the nine streams of one board, reported to the program:
// the sources panel of its work area (shown, as the navigation bar shows
// it) previews them in its tiles; beside it nine players that decode with
// nothing to draw into. Both are fed one frame per stream every 33 ms, in
// interleaved one-second rounds; each round's ratio is the panel's process
// CPU time over the bare decoders'. Counted: the pictures the players drew,
// of the frames pushed (one picture each).
void BM_NinePreviewsInTheProgramsPanelBesideNineBareDecoders(benchmark::State &state)
{
    RunningProgram program;
    COPInfoDlg &host = *program.window->WorkArea();
    InputTable &inputs = program.services->inputs();
    inputs.AllocInputTable(9);
    std::vector<PortId> ports;
    _BOARD_INFO board;
    board.streamCount = 9;
    board.boardCount = 1;
    for (std::uint32_t i = 0; i < 9; ++i) {
        const PortId id = PortId(0x1800 | i);
        ports.push_back(id);
        board.portIds[i] = id;
        inputs.SetInputPortInfo({id, i, 9, {}});
    }
    for (const _INPUT_INFO &input : inputs.entries())
        host.AddInputPort(*input.port);
    host.ShowPanel(true, kPanelSources);
    auto *panel = qobject_cast<CShowSignalDlg *>(host.Panel(kPanelSources));
    PreviewReceiver &shown = host.Preview().receiver();
    shown.SetBoardInfo(board, true, QStringLiteral("127.0.0.2"), std::nullopt, ports);
    panel->SetDecodeStreams(&shown, true); // as the work area hands its players over

    PreviewReceiver::Settings bareSettings;
    bareSettings.player.decoderFactory = platform::H264DecoderFactory();
    PreviewReceiver bare(bareSettings);
    bare.SetBoardInfo(board, true, QStringLiteral("127.0.0.2"), std::nullopt, ports);
    for (int p = 0; p < 9; ++p) {
        bare.player(p)->SetPictureSize(352, 240);
        bare.player(p)->Start();
    }

    const auto &frames = Clip().frames;
    std::size_t next = 0;
    const auto round = [&](PreviewReceiver &players) {
        const double cpu = ProcessCpuSeconds();
        auto at = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 30; ++tick) {
            for (int p = 0; p < 9; ++p)
                players.player(p)->PushPacket(frames[next]);
            next = (next + 1) % frames.size();
            at += 33ms;
            QApplication::processEvents();
            std::this_thread::sleep_until(at);
        }
        // The last frames drawn before the round is counted.
        std::this_thread::sleep_for(30ms);
        return ProcessCpuSeconds() - cpu;
    };
    // A first round of each warms the decoders and the panel's drawing.
    round(shown);
    round(bare);
    const auto drawnBy = [](PreviewReceiver &players) {
        int n = 0;
        for (int p = 0; p < 9; ++p)
            n += players.player(p)->counts().picturesDrawn;
        return n;
    };
    const int drawnBefore = drawnBy(shown);
    std::vector<double> ratios;
    int pushed = 0;
    for (auto _ : state) {
        const double inPanel = round(shown);
        const double alone = round(bare);
        pushed += 9 * 30;
        ratios.push_back(inPanel / alone);
    }
    const int drawn = drawnBy(shown) - drawnBefore;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_max"] = ratios.back();
    state.counters["drawn_pct"] = pushed > 0 ? 100.0 * drawn / pushed : 0.0;
    int tilesShowing = 0;
    for (int t = 0; t < panel->TileCount(); ++t)
        tilesShowing += panel->PreviewOn(t);
    state.counters["tiles_previewing"] = tilesShowing;
    panel->SetDecodeStreams(nullptr, false);
    shown.StopAllDecode();
    bare.StopAllDecode();
}
BENCHMARK(BM_NinePreviewsInTheProgramsPanelBesideNineBareDecoders)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
