// Draws the sources panel with the inputs of a processor, in picture mode or
// with live previews from a simulated preview board on loopback (127.0.32.x),
// and writes one picture:
//   slate-source-screenshot <out.png> [English|Chinese|Russian] [picture|preview|matrix]
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "platform/H264Decoder.h"
#include "platform/ProgramFolder.h"
#include "platform/SdlVideoWindow.h"
#include "shell/COrrin_SlateApp.h"
#include "sim/procsim/PreviewBoardRecord.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/PreviewReceiver.h"
#include "SaveWhenDrawn.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace slate;
using namespace std::chrono_literals;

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
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::German));
    InitLanguage(language);

    const PortId ports[] = {0x1800, 0x1801, 0x1002, 0x0804, 0x2005, 0x3006, 0x6807, 0x6008, 0x0009};
    constexpr std::uint32_t count = std::size(ports);
    InputTable inputs;
    inputs.AllocInputTable(int(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        inputs.SetInputPortInfo({ports[i], i, count, {}});
        _SIGNAL_INFO signal;
        signal.id = ports[i];
        signal.SIGNALHACTIVE = i == 3 ? 0 : (ports[i] & 0x7000) == 0x6000 ? 3840 : 1920;
        signal.SIGNALVACTIVE = i == 3 ? 0 : (ports[i] & 0x7000) == 0x6000 ? 1080 : 1080;
        inputs.at(int(i))->signal = signal;
    }
    CShowSignalDlg panel(inputs);
    panel.setGeometry(20, 20, 1400, CShowSignalDlg::kPanelHeight);
    for (const _INPUT_INFO &input : inputs.entries())
        panel.RebuildSourceTiles(*input.port);
    inputs.at(2)->port->name = QStringLiteral("Stage camera");
    panel.HighlightSource(0x1002, std::nullopt);
    panel.EnableMatrixInput(true);
    panel.show();

    std::unique_ptr<sim::SimPreviewBoard> board;
    std::unique_ptr<PreviewReceiver> receiver;
    const bool preview = mode == QLatin1String("preview");
    if (preview) {
        sim::SimPreviewBoard::Settings b;
        b.address = "127.0.32.237";
        b.port = 0;
        b.streams = {0, 1, 2};
        board = std::make_unique<sim::SimPreviewBoard>(b, sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48));
        if (!board->Start())
            return 1;
        PreviewReceiver::Settings s;
        s.boardPort = board->port();
        s.player.decoderFactory = platform::H264DecoderFactory();
        const bool sdl = QGuiApplication::platformName() == QLatin1String("xcb") && platform::SdlVideoAvailable();
        s.player.sink = sdl ? std::shared_ptr<PreviewVideoSink>(std::make_shared<SdlPreviewSink>())
                            : std::make_shared<PaintedPreviewSink>();
        s.hooks.handToCanvas = [&](PreviewBinding *players, bool on) {
            panel.SetDecodeStreams(players ? receiver.get() : nullptr, on);
        };
        receiver = std::make_unique<PreviewReceiver>(s);
        const std::vector<PortId> shown{0x1800, 0x1801, 0x6008};
        for (int i = 0; i < 2; ++i) {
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
    QTimer::singleShot(preview ? 1500 : 500, [&] {
        // Read back from the window system: the previews are drawn there, not by the widgets.
        const QPixmap picture = preview ? panel.screen()->grabWindow(0, panel.x(), panel.y(), panel.width(), panel.height())
                                        : panel.grab();
        result = picture.save(out) ? 0 : 1;
        app.exit(result); // not quit(): the panel only hides when closed, which would cancel it
    });
    app.exec();
    if (receiver)
        receiver->StopAllDecode();
    receiver.reset();
    board.reset();
    if (result == 0)
        std::printf("%s\n", qPrintable(out));
    platform::setProgramFolder({});
    return result;
}
