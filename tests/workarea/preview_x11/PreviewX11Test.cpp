// A canvas layer bound to a simulated board shows the clip in its native
// window, drawn by SDL: the window's pixels change and have the clip's
// colours. Stopping, restarting, deleting the bound layer and shutting down
// while streaming leave no thread behind.
#include "sim/procsim/PreviewBoardRecord.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace slate;
using namespace std::chrono_literals;

namespace {

QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        comm.open(QIODevice::ReadOnly);
        names << QString::fromLatin1(comm.readAll()).trimmed();
    }
    return names;
}

// Threads of ours: the toolkit starts its own (event queue, D-Bus) when it likes.
int OwnThreadCount()
{
    const QStringList names = ThreadNames();
    return int(std::count_if(names.begin(), names.end(), [](const QString &n) { return !n.startsWith(QLatin1Char('Q')); }));
}

constexpr PortId kInput = 0x1801;
constexpr int kLayer = 1;

_BOARD_INFO Record(int index) { return sim::PreviewBoardRecord(index, kInput); }

const sim::SimPreviewClip &Clip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(60, 8, 10, 352, 240, 16);
    return clip;
}

int PaletteIndex(QRgb pixel)
{
    const auto &palette = Clip().palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto &c = palette[i];
        if (std::abs(qRed(pixel) - c.r) < 24 && std::abs(qGreen(pixel) - c.g) < 24 && std::abs(qBlue(pixel) - c.b) < 24)
            return int(i);
    }
    return -1;
}

QRgb WindowCentre(QWidget *w)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(w->winId()).toImage();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2 + 20);
}

class PreviewX11 : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(platform::SdlVideoAvailable());
        baseline = OwnThreadCount();
        sim::SimPreviewBoard::Settings b;
        b.port = 0;
        board = std::make_unique<sim::SimPreviewBoard>(b, Clip());
        ASSERT_TRUE(board->Start());

        canvas = std::make_unique<CPictureCtrl>();
        canvas->resize(640, 480);
        canvas->show();
        PreviewReceiver::Settings s;
        s.boardPort = board->port();
        s.player.decoderFactory = platform::H264DecoderFactory();
        s.player.sink = std::make_shared<SdlPreviewSink>();
        s.hooks.handToCanvas = [this](PreviewBinding *players, bool on) {
            canvas->SetPreviewBinding(players);
            canvas->SetPreviewsOn(on);
        };
        s.hooks.previewsStopped = [this] { canvas->model().RemoveAllLayerCells(); };
        receiver = std::make_unique<PreviewReceiver>(s);
        const PortId inputs[] = {kInput};
        receiver->SetBoardInfo(Record(0), true, QStringLiteral("127.0.0.2"), std::nullopt, inputs);
        ASSERT_EQ(receiver->SetBoardInfo(Record(1), true, QStringLiteral("127.0.0.2"), std::nullopt, inputs),
                  PreviewReceiver::Cycle::StartDecoding);
    }

    // The sources panel starts the stream's player; the canvas opens the layer.
    void Play()
    {
        receiver->player(0)->SetPictureSize(352, 240);
        receiver->player(0)->Start();
        receiver->StartDecode();
        canvas->model().RemoveCell(CellKey::Layer(kLayer));
        canvas->model().AddLayerCell(352, 240, 0, 0, QStringLiteral("1"), kLayer, kInput, 0);
    }

    int Drawn() const { return receiver->player(0)->counts().picturesDrawn; }
    int Decoded() const { return receiver->player(0)->counts().framesDecoded; }

    int baseline = 0;
    std::unique_ptr<sim::SimPreviewBoard> board;
    std::unique_ptr<CPictureCtrl> canvas;
    std::unique_ptr<PreviewReceiver> receiver;
};

TEST_F(PreviewX11, ABoundLayerShowsTheMovingClip)
{
    Play();
    QWidget *video = canvas->VideoWidget(kLayer);
    ASSERT_TRUE(video);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= 5; }));

    // Two looks at the window, far enough apart for the colour to move on.
    int first = -1;
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return (first = PaletteIndex(WindowCentre(video))) >= 0; }))
        << std::hex << WindowCentre(video);
    int second = -1;
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        second = PaletteIndex(WindowCentre(video));
        return second >= 0 && second != first;
    })) << std::hex << WindowCentre(video);

    // Stop and restart: drawing resumes.
    receiver->StopAllDecode();
    EXPECT_EQ(receiver->runningPairs(), 0);
    EXPECT_FALSE(receiver->player(0)->IsRunning());
    Play();
    const int drawn = Drawn();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= drawn + 5; }));

    // Deleting the bound layer while frames are drawn: decoding goes on,
    // with nothing left to draw into.
    canvas->model().RemoveCell(CellKey::Layer(kLayer));
    EXPECT_FALSE(canvas->VideoWidget(kLayer));
    const int decoded = Decoded();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Decoded() >= decoded + 5; }));
    EXPECT_EQ(receiver->player(0)->boundCells(), 0);

    // Shut down while streaming.
    const int after = Drawn();
    Play();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= after + 5; }));
    receiver.reset();
    canvas.reset();
    board.reset();
    EXPECT_TRUE(test::EventuallyWithEvents([&] { return OwnThreadCount() <= baseline; }, 5s)) << ThreadNames().join(QLatin1Char(' ')).toStdString() << " vs " << baseline;
}

} // namespace
