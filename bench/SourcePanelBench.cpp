// The sources panel's heavy cases: rebuilding its 180 tiles from the input
// table and repainting it, beside a plain repaint of the same rectangles; and
// nine live previews at 30 frames a second drawn into the tiles of the
// program's own sources panel (with the sink the program chooses: SDL under
// X11, painted pictures offscreen), beside nine bare libavcodec decoders, in
// interleaved rounds; and one picture drawn into one tile.
// On X11 by default: with no display given, on a virtual X server (Xvfb) of
// its own; the display server's CPU is counted with the program's.
//   build/default/bench/SourcePanelBench
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/default/bench/SourcePanelBench
//   QT_QPA_PLATFORM=offscreen build/default/bench/SourcePanelBench
#include "QuietLink.h"
#include "program/ProgramBuild.h"

#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "platform/ProgramFolder.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/MessageBoxes.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/preview/FirstUsePreviewSink.h"
#include "workarea/preview/WorkAreaPreview.h"
#include "platform/H264Decoder.h"
#include "sim/procsim/SimPreviewClip.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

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

// One decoded picture of the clip, kept: the planes a decoder hands over.
struct KeptPicture {
    std::vector<std::uint8_t> y, u, v;
    platform::YuvPlanes planes;
};

const KeptPicture &Picture()
{
    static const KeptPicture kept = [] {
        KeptPicture k;
        auto decoder = platform::H264Decoder::Create(PreviewPlayer::DecoderConfigFor(352, 240));
        for (const auto &frame : Clip().frames) {
            decoder->Decode(frame, [&](const platform::DecodedPicture &p) {
                k.y.assign(p.y, p.y + std::ptrdiff_t(p.yStride) * p.height);
                k.u.assign(p.u, p.u + std::ptrdiff_t(p.uvStride) * ((p.height + 1) / 2));
                k.v.assign(p.v, p.v + std::ptrdiff_t(p.uvStride) * ((p.height + 1) / 2));
                k.planes = {k.y.data(), k.u.data(), k.v.data(), p.yStride, p.uvStride, p.width, p.height};
            });
            if (!k.y.empty())
                break;
        }
        return k;
    }();
    return kept;
}

// One picture drawn into one preview tile of the sources panel's size, with
// the sink the program chooses on this platform (SDL under X11), as the panel
// sets the tile's surface up: the whole picture shown a quarter wide and a
// third high.
void BM_OnePictureIntoAPreviewTile(benchmark::State &state)
{
    QWidget host;
    host.resize(200, CShowSignalDlg::kPanelHeight);
    CellVideoWidget tile(-1, &host);
    tile.setGeometry(10, 28, 88, 80);
    host.show();
    QApplication::processEvents();
    const std::shared_ptr<CellVideoSink> &surface = tile.sink();
    {
        std::lock_guard lock(surface->mutex());
        surface->window = std::uintptr_t(tile.winId());
        surface->width = 88;
        surface->height = 80;
        surface->update = surface->dest = surface->full = VideoRect{};
        surface->source = VideoRect{};
        surface->scaleX = 88.0f / float(kPreviewFrameWidth);
        surface->scaleY = 80.0f / float(kPreviewFrameHeight);
        surface->live = true;
    }
    FirstUsePreviewSink sink;
    const platform::YuvPlanes &planes = Picture().planes;
    for (auto _ : state) {
        std::lock_guard lock(surface->mutex());
        sink.Draw(*surface, planes);
    }
    surface->Detach();
}
BENCHMARK(BM_OnePictureIntoAPreviewTile)->Unit(benchmark::kMicrosecond);

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The X server the program draws through: one of its own when no display
// was given, else the one DISPLAY names (found by its lock file). Its CPU is
// part of what a picture costs: SDL hands every picture to it.
class DisplayServer {
public:
    // Before the QApplication: sets DISPLAY and the platform when it starts a server.
    void Prepare()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            if (qEnvironmentVariableIsEmpty("DISPLAY"))
                StartOwn();
            qputenv("QT_QPA_PLATFORM", "xcb");
        }
        if (qgetenv("QT_QPA_PLATFORM") == "xcb" && m_pid <= 0)
            m_pid = FromLockFile();
    }
    ~DisplayServer()
    {
        if (m_own) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool counted() const { return m_pid > 0; }
    // The server's CPU time so far (its scheduler's nanoseconds); 0 without one.
    double CpuSeconds() const
    {
        if (m_pid <= 0)
            return 0;
        QFile stat(QStringLiteral("/proc/%1/schedstat").arg(m_pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return double(stat.readLine().split(' ').value(0).trimmed().toLongLong()) * 1e-9;
    }

private:
    void StartOwn()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (child < 0) {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        m_pid = child;
        m_own = true;
        if (number.empty()) {
            std::fprintf(stderr, "SourcePanelBench: Xvfb did not start\n");
            return;
        }
        qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(number));
    }
    static pid_t FromLockFile()
    {
        const QByteArray display = qgetenv("DISPLAY");
        const int colon = display.lastIndexOf(':');
        if (colon < 0)
            return 0;
        const QByteArray number = display.mid(colon + 1).split('.').value(0);
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(QString::fromLatin1(number)));
        if (!lock.open(QIODevice::ReadOnly))
            return 0;
        const pid_t pid = pid_t(lock.readAll().trimmed().toInt());
        return pid > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(pid)) ? pid : 0;
    }

    pid_t m_pid = 0;
    bool m_own = false;
};

DisplayServer &Server()
{
    static DisplayServer server;
    return server;
}

// What a block costs: the program's process CPU and the display server's.
struct Cost {
    double process = 0;
    double server = 0;
    double total() const { return process + server; }
    Cost &operator+=(const Cost &o)
    {
        process += o.process;
        server += o.server;
        return *this;
    }
};

Cost CostNow() { return {ProcessCpuSeconds(), Server().CpuSeconds()}; }

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
        const LinkSettings link = bench::QuietLink();
        services = std::make_unique<AppServices>(link);
        window = BuildProgram(*services).window;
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

// Nine libavcodec decoders as the players make theirs (one thread, low
// delay), each picture received and let go: the decoding alone.
class BareDecoders {
public:
    BareDecoders()
    {
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        for (AVCodecContext *&c : m_contexts) {
            c = avcodec_alloc_context3(codec);
            c->width = 352;
            c->height = 240;
            c->thread_count = 1;
            c->flags |= AV_CODEC_FLAG_LOW_DELAY;
            avcodec_open2(c, codec, nullptr);
        }
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~BareDecoders()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        for (AVCodecContext *&c : m_contexts)
            avcodec_free_context(&c);
    }
    void Decode(int stream, const std::vector<std::uint8_t> &frame)
    {
        m_packet->data = const_cast<std::uint8_t *>(frame.data());
        m_packet->size = int(frame.size());
        AVCodecContext *c = m_contexts[std::size_t(stream)];
        avcodec_send_packet(c, m_packet);
        while (avcodec_receive_frame(c, m_frame) == 0) {
            ++m_pictures;
            av_frame_unref(m_frame);
        }
    }
    int pictures() const { return m_pictures; }

private:
    std::array<AVCodecContext *, 9> m_contexts{};
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_pictures = 0;
};

// Nine inputs on the nine streams of one board, reported to the program:
// the sources panel of its work area (shown, as the navigation bar shows
// it) previews them in its tiles; beside it nine bare libavcodec decoders.
// Both are fed the same frames, one per stream every 33 ms, from this thread
// (which stands for the receive thread: the players decode and draw on the
// two threads of their board pair). A round is twelve blocks of ten frames per stream,
// panel and bare alternating, the side that starts alternating from round to
// round, so a change of the machine's load falls on both; its ratio is the
// CPU time of the panel's blocks over the bare ones', the process's and the
// display server's together (`ratio_*`), and the process's alone
// (`process_ratio_*`). The bare rounds' own spread (max - min over the
// median) is the machine's noise. Counted: the pictures a sink drew of the
// frames pushed, those the bare decoders gave, and the age of the picture
// shown (from the hand-over of its frame to the end of its drawing), looked
// at after every tick of the panel's blocks.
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
    BareDecoders bare;

    const auto &frames = Clip().frames;
    std::size_t nextShown = 0, nextBare = 0;
    constexpr int kTicksPerBlock = 10;
    constexpr int kBlocksPerRound = 12;
    std::vector<double> ages; // ms, the picture shown by each player after each tick
    bool lookAtAges = false;
    // One block of one side: the CPU time it took.
    const auto block = [&](bool inPanel) {
        std::size_t &next = inPanel ? nextShown : nextBare;
        const Cost before = CostNow();
        auto at = std::chrono::steady_clock::now();
        for (int tick = 0; tick < kTicksPerBlock; ++tick) {
            for (int p = 0; p < 9; ++p) {
                if (inPanel)
                    shown.player(p)->PushPacket(frames[next]);
                else
                    bare.Decode(p, frames[next]);
            }
            next = (next + 1) % frames.size();
            at += 33ms;
            QApplication::processEvents();
            std::this_thread::sleep_until(at);
            if (inPanel && lookAtAges)
                for (int p = 0; p < 9; ++p)
                    ages.push_back(double(shown.player(p)->counts().lastPictureAge.count()) / 1000.0);
        }
        const Cost after = CostNow();
        return Cost{after.process - before.process, after.server - before.server};
    };
    struct Totals {
        int drawn = 0, dropped = 0, picturesDropped = 0;
    };
    const auto totals = [&] {
        Totals t;
        for (int p = 0; p < 9; ++p) {
            const PreviewPlayer::Counts c = shown.player(p)->counts();
            t.drawn += c.picturesDrawn;
            t.dropped += c.framesDropped;
            t.picturesDropped += c.picturesDropped;
        }
        return t;
    };
    // The first blocks warm the decoders and the panel's drawing.
    for (int b = 0; b < 6; ++b)
        block(b % 2 == 0);
    lookAtAges = true;
    const Totals before = totals();
    const int bareBefore = bare.pictures();
    std::vector<double> ratios, processRatios, bareRounds, serverShares;
    Cost panelTotal, bareTotal;
    int pushed = 0;
    bool panelFirst = true;
    for (auto _ : state) {
        Cost inPanel, alone;
        for (int b = 0; b < kBlocksPerRound; ++b) {
            const bool side = (b % 2 == 0) == panelFirst;
            (side ? inPanel : alone) += block(side);
        }
        panelFirst = !panelFirst;
        pushed += 9 * kBlocksPerRound / 2 * kTicksPerBlock;
        ratios.push_back(inPanel.total() / alone.total());
        processRatios.push_back(inPanel.process / alone.process);
        bareRounds.push_back(alone.total());
        panelTotal += inPanel;
        bareTotal += alone;
        serverShares.push_back(inPanel.server / inPanel.total());
    }
    const Totals after = totals();
    std::sort(ratios.begin(), ratios.end());
    std::sort(processRatios.begin(), processRatios.end());
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_max"] = ratios.back();
    state.counters["process_ratio_min"] = processRatios.front();
    state.counters["process_ratio_median"] = Median(processRatios);
    state.counters["process_ratio_max"] = processRatios.back();
    state.counters["server_counted"] = Server().counted() ? 1 : 0;
    state.counters["server_share_pct"] = 100.0 * Median(serverShares);
    // CPU per frame of one stream, in microseconds: what the medians are made of.
    const double perFrame = pushed > 0 ? double(pushed) : 1.0;
    state.counters["panel_process_us"] = panelTotal.process * 1e6 / perFrame;
    state.counters["panel_server_us"] = panelTotal.server * 1e6 / perFrame;
    state.counters["bare_process_us"] = bareTotal.process * 1e6 / perFrame;
    state.counters["bare_server_us"] = bareTotal.server * 1e6 / perFrame;
    std::sort(bareRounds.begin(), bareRounds.end());
    state.counters["bare_spread_pct"] =
        100.0 * (bareRounds.back() - bareRounds.front()) / bareRounds[bareRounds.size() / 2];
    state.counters["drawn_pct"] = pushed > 0 ? 100.0 * (after.drawn - before.drawn) / pushed : 0.0;
    state.counters["pictures_dropped"] = after.picturesDropped - before.picturesDropped;
    state.counters["frames_dropped"] = after.dropped - before.dropped;
    state.counters["bare_decoded_pct"] = pushed > 0 ? 100.0 * (bare.pictures() - bareBefore) / pushed : 0.0;
    std::sort(ages.begin(), ages.end());
    state.counters["age_median_ms"] = Median(ages);
    state.counters["age_max_ms"] = ages.empty() ? 0.0 : ages.back();
    int tilesShowing = 0;
    for (int t = 0; t < panel->TileCount(); ++t)
        tilesShowing += panel->PreviewOn(t);
    state.counters["tiles_previewing"] = tilesShowing;
    panel->SetDecodeStreams(nullptr, false);
    shown.StopAllDecode();
}
BENCHMARK(BM_NinePreviewsInTheProgramsPanelBesideNineBareDecoders)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    Server().Prepare();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
