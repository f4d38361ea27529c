// Draws the program's sources panel, opened from the navigation bar and placed
// by the program, on the inputs of a processor, in picture mode, on its matrix
// input page, or with live previews from a simulated preview board on loopback
// (127.0.32.x), and writes one picture:
//   slate-source-screenshot <out.png> [English|Chinese|Russian] [picture|preview|matrix]
#include "ProgramShot.h"

#include "device/tables/InputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "platform/H264Decoder.h"
#include "platform/SdlVideoWindow.h"
#include "sim/procsim/PreviewBoardRecord.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace slate;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: slate-source-screenshot <out.png> [English|Chinese|Russian] [picture|preview|matrix]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("picture");
    tools::ProgramShot program(language);
    if (!program.Shown())
        return 1;

    const PortId ports[] = {0x1800, 0x1801, 0x1002, 0x0804, 0x2005, 0x3006, 0x6807, 0x6008, 0x0009};
    constexpr std::uint32_t count = std::size(ports);
    InputTable &inputs = program.Services().inputs();
    // Sizing the table first makes at(i) valid for every index the loop fills.
    inputs.AllocInputTable(int(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        inputs.SetInputPortInfo({ports[i], i, count, {}});
        _SIGNAL_INFO signal;
        signal.id = ports[i];
        // Index 3 (0x0804) gets a 0 x 0 signal. Ports whose 0x7000 bits are 0x6000, which here are
        // 0x6807 and 0x6008, get 3840 x 1080, and all the others get 1920 x 1080.
        signal.SIGNALHACTIVE = i == 3 ? 0 : (ports[i] & 0x7000) == 0x6000 ? 3840 : 1920;
        signal.SIGNALVACTIVE = i == 3 ? 0 : 1080;
        inputs.at(int(i))->signal = signal;
    }
    // Index 2 is port 0x1002, the same port the panel highlights below.
    inputs.at(2)->port->name = QStringLiteral("Stage camera");
    CShowSignalDlg *found = program.PanelOf<CShowSignalDlg>(kPanelSources);
    if (!found)
        return 1;
    CShowSignalDlg &panel = *found;
    // The ports reach the host only after the panel has been found, so the panel receives each
    // addition.
    for (const _INPUT_INFO &input : inputs.entries())
        program.Host().AddInputPort(*input.port);
    emit program.Host().matrixInputAvailable(true);
    panel.HighlightSource(0x1002, std::nullopt);
    program.OpenPanel(kPanelSources);

    std::unique_ptr<sim::SimPreviewBoard> board;
    std::unique_ptr<PreviewReceiver> receiver;
    const bool preview = mode == QLatin1String("preview");
    if (preview) {
        sim::SimPreviewBoard::Settings b;
        // Port 0 is given here, and the receiver is pointed at board->port() afterwards, so the
        // board's actual port is the one used.
        b.address = "127.0.32.237";
        b.port = 0;
        b.streams = {0, 1, 2};
        board = std::make_unique<sim::SimPreviewBoard>(b, sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48));
        if (!board->Start())
            return 1;
        PreviewReceiver::Settings s;
        s.boardPort = board->port();
        s.player.decoderFactory = platform::H264DecoderFactory();
        // The SDL sink is used only on the xcb platform when SDL video is available. Otherwise the
        // painted sink is used.
        const bool sdl = QGuiApplication::platformName() == QLatin1String("xcb") && platform::SdlVideoAvailable();
        s.player.sink = sdl ? std::shared_ptr<PreviewVideoSink>(std::make_shared<SdlPreviewSink>())
                            : std::make_shared<PaintedPreviewSink>();
        // The lambda captures `receiver` by reference and runs after it is assigned below. It
        // passes the receiver when players are handed over and null when they are taken back.
        s.hooks.handToCanvas = [&](PreviewBinding *players, bool on) {
            panel.SetDecodeStreams(players ? receiver.get() : nullptr, on);
        };
        receiver = std::make_unique<PreviewReceiver>(s);
        const std::vector<PortId> shown{0x1800, 0x1801, 0x6008};
        for (int i = 0; i < 2; ++i) {
            // Board 0's record also gets 0x1801 and 0x6008 in slots 1 and 2, so that between them
            // the boards carry every port in `shown`.
            _BOARD_INFO record = sim::PreviewBoardRecord(i, 0x1800);
            if (i == 0) {
                record.portIds[1] = 0x1801;
                record.portIds[2] = 0x6008;
            }
            receiver->SetBoardInfo(record, true, QStringLiteral("127.0.32.2"), std::nullopt, shown);
        }
        receiver->StartDecode();
    } else if (mode == QLatin1String("matrix")) {
        panel.OnMatrixInputPage();
    }

    int result = 1;
    // Decoding is stopped and the receiver destroyed before the board it was reading from.
    if (preview) {
        // Read back from the window system: the previews are drawn there, not by the widgets.
        result = tools::ProgramShot::SaveScreenPartWhenPlaced({&panel}, out, 1500);
        receiver->StopAllDecode();
        receiver.reset();
        board.reset();
    } else {
        // Picture and matrix modes are saved from the panel widget itself.
        result = tools::ProgramShot::SaveWhenPlaced(panel, out);
    }
    return result;
}
