// The live preview as the work-area host runs it, against a simulated board on
// loopback: a completed report cycle starts decoding, a layer on the canvas
// shows its stream, the stop, restart and switch messages act on the canvas,
// and destroying the host while streaming leaves no thread behind.
#include "sim/procsim/PreviewBoardRecord.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/canvas/CanvasWindowFixture.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// The clip is built once on first use and shared by every test in this file.
const sim::SimPreviewClip &Clip()
{
    static const sim::SimPreviewClip clip = sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48);
    return clip;
}

constexpr PortId kPreviewInput = 0x1801;
constexpr int kLayer = 5;

// The board count defaults to 2, the two boards that Report sends by default.
_BOARD_INFO PreviewRecord(int index, int boards = 2) { return sim::PreviewBoardRecord(index, kPreviewInput, boards); }

// Each test gets a shown host window with a canvas in layer view, and a simulated board streaming
// the clip every 5 ms over loopback.
class WorkAreaPreviewTest : public testing::Test {
protected:
    void SetUp() override
    {
        outputs.AllocOutputTable(1);
        outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0200), 0, 1, QString()});
        auto *canvasDlg = new CPaintDlg(nullptr, &outputs, &inputs);
        canvasDlg->SetLayerList(&layers);
        canvasDlg->SetViewMode(CPaintDlg::kViewLayers);
        host = std::make_unique<COPInfoDlg>(nullptr, canvasDlg);
        host->resize(1200, 800);
        host->SetCanvasRect(QRect(0, 0, 1200, 800));
        host->show();

        sim::SimPreviewBoard::Settings b;
        // Port 0 lets the board take a free port. Configure reads that port back with
        // board->port().
        b.port = 0;
        b.frameInterval = 5ms;
        board = std::make_unique<sim::SimPreviewBoard>(b, Clip());
        ASSERT_TRUE(board->Start());
        Configure(1000ms);
        QApplication::processEvents();
        // The baseline is taken once the board and the toolkit are running, so the leak checks
        // count only the threads the preview adds.
        baseline = test::ThreadCount(); // the toolkit's threads and the board's
    }

    void TearDown() override
    {
        // The host goes first, while the board its receiver talks to still exists.
        host.reset();
        board.reset();
    }

    // Tests call Configure again to shorten the time-out or drop the address. The hooks capture
    // this fixture and record log lines, notices, their owners and busy ends for the checks.
    void Configure(std::chrono::milliseconds receiveTimeout, const QString &processorIp = QStringLiteral("127.0.0.2"))
    {
        ip = processorIp;
        WorkAreaPreview::Config c;
        c.boardPort = board->port();
        c.receiveTimeout = receiveTimeout;
        c.sink = std::make_shared<PaintedPreviewSink>();
        preview().Configure(c);
        WorkAreaPreviewHooks h;
        h.log = [this](const QString &line) { log << line; };
        h.ask = [this](QWidget *owner, const QString &text, const QString &, QMessageBox::StandardButtons) {
            notices << text;
            noticeOwners << owner;
            // Answering Ok at once keeps a modal box from blocking the test.
            return QMessageBox::Ok;
        };
        h.endBusy = [this] { ++busyEnded; };
        // Of the two inputs listed, only kPreviewInput is the one the board record carries.
        h.inputs = [] { return std::vector<PortId>{PortId(0x1001), kPreviewInput}; };
        preview().SetHooks(h);
    }

    WorkAreaPreview &preview() { return host->Preview(); }
    PreviewReceiver &receiver() { return preview().receiver(); }
    CPictureCtrl &canvas() { return host->PaintDlg()->canvas(); }

    // The processor reports its two boards after a network connection.
    void Report(int boards = 2)
    {
        bool poweredUp = true;
        // The same flag is passed for every board. Only the cycle's last board completes it and
        // clears the flag.
        for (int i = 0; i < boards; ++i)
            preview().SetBoardInfo(PreviewRecord(i, boards), poweredUp, ip, std::nullopt);
        EXPECT_FALSE(poweredUp) << "a completed cycle clears the state-read flag";
    }

    // The sources panel's part: it starts the stream's player.
    void StartPlayer()
    {
        receiver().player(0)->SetPictureSize(352, 240);
        receiver().player(0)->Start();
    }

    // A layer showing the board's input, opened as the layer list opens it.
    void OpenLayer()
    {
        _LAYER_INFO &l = layers.layers[std::size_t(kLayer)];
        // The source ties the layer to the previewed input, so opening it makes a video window.
        l.HS = 0, l.VS = 0, l.HACTIVE = 1920, l.VACTIVE = 1080, l.source = kPreviewInput, l.onOff = 1;
        host->PaintDlg()->OpenLayerWindow(l);
    }

    CellVideoSink *LayerSink()
    {
        CellVideoWidget *w = canvas().VideoWidget(kLayer);
        // The result is null when the layer has no video widget, for instance once previews are
        // off.
        return w ? w->sink().get() : nullptr;
    }
    int Drawn() { return receiver().player(0)->counts().picturesDrawn; }
    int LogCount(const QString &line) { return int(log.count(line)); }

    InputTable inputs;
    OutputTable outputs;
    test::FakeLayerList layers;
    std::unique_ptr<COPInfoDlg> host;
    std::unique_ptr<sim::SimPreviewBoard> board;
    QString ip;
    QStringList log;
    QStringList notices;
    QList<QWidget *> noticeOwners;
    int busyEnded = 0;
    int baseline = 0;
};

TEST_F(WorkAreaPreviewTest, ACompletedReportStartsDecodingAndALayerShowsItsStream)
{
    // One completed cycle ends the busy state once, starts one pair, logs one start and hands the
    // receiver to the canvas.
    Report();
    EXPECT_EQ(busyEnded, 1);
    EXPECT_EQ(receiver().runningPairs(), 1);
    EXPECT_EQ(LogCount(QStringLiteral(" Start Decode\n")), 1);
    EXPECT_TRUE(canvas().PreviewsOn());
    EXPECT_EQ(canvas().Players(), &receiver());
    // The board's start request is read on its own thread, so the check waits while pumping
    // events.
    EXPECT_TRUE(test::EventuallyWithEvents([&] { return board->startRequests() >= 1; }));

    StartPlayer();
    OpenLayer();
    CellVideoSink *sink = LayerSink();
    ASSERT_TRUE(sink) << "a layer of a previewed input gets a video window";
    EXPECT_EQ(receiver().player(0)->boundCells(), 1);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= 5; }));
    EXPECT_FALSE(PaintedPreviewSink::Snapshot(*sink).isNull());
}

TEST_F(WorkAreaPreviewTest, ALaterCycleWithoutStateReadOnlyHandsThePlayersOn)
{
    Report();
    const int starts = LogCount(QStringLiteral(" Start Decode\n"));
    bool poweredUp = false;
    // poweredUp is false, so the cycle completes without a new start. Only the busy count rises.
    preview().SetBoardInfo(PreviewRecord(0), poweredUp, ip, std::nullopt);
    preview().SetBoardInfo(PreviewRecord(1), poweredUp, ip, std::nullopt);
    EXPECT_EQ(LogCount(QStringLiteral(" Start Decode\n")), starts);
    EXPECT_EQ(busyEnded, 2);
    EXPECT_EQ(receiver().runningPairs(), 1);
}

TEST_F(WorkAreaPreviewTest, StoppingAPairTurnsItsInputsPreviewsOff)
{
    Report();
    preview().SetPreviewEnabled(true);
    StartPlayer();
    OpenLayer();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= 2; }));

    // The stop is posted, so the test waits for the event loop to act on it.
    preview().PostPreviewStop(0);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return receiver().runningPairs() == 0; }));
    EXPECT_FALSE(receiver().player(0)->IsRunning());
    EXPECT_EQ(receiver().FindPreviewStream(kPreviewInput), -1) << "the stream is taken out of use";
    EXPECT_FALSE(canvas().VideoWidget(kLayer));
    ASSERT_TRUE(canvas().model().FindLayer(kLayer)) << "the layer itself stays";
    EXPECT_FALSE(canvas().model().FindLayer(kLayer)->m_bLive);
    EXPECT_TRUE(preview().PreviewEnabled()) << "one pair stopping leaves the switch on";
}

// The log tells of players exiting only when there are players: a stop
// before any board reported (every project load) writes no exit lines.
TEST_F(WorkAreaPreviewTest, TheLogTellsOfAnExitOnlyWhenPlayersStop)
{
    preview().SetPreviewEnabled(false);
    // With no boards reported, the stop writes no exit lines, and the switch on starts nothing.
    preview().SetPreviewEnabled(true); // no boards yet: stops, nothing starts
    EXPECT_EQ(LogCount(QStringLiteral("Decode Exit start")), 0);
    EXPECT_EQ(LogCount(QStringLiteral("Decode Exit end")), 0);

    Report();
    StartPlayer();
    preview().SetPreviewEnabled(false);
    EXPECT_EQ(LogCount(QStringLiteral("Decode Exit start")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("Decode Exit end")), 1);
    EXPECT_FALSE(receiver().player(0)->IsRunning());
}

TEST_F(WorkAreaPreviewTest, AQuietBoardStopsEverythingAndClearsTheSwitch)
{
    // A 60 ms time-out lets the pause below reach the stop of everything quickly.
    Configure(60ms);
    preview().SetPreviewEnabled(true); // no boards yet: nothing starts
    EXPECT_EQ(receiver().runningPairs(), 0);
    EXPECT_TRUE(preview().PreviewEnabled());
    Report();
    StartPlayer();
    OpenLayer();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= 2; }));
    QSignalSpy cleared(&preview(), &WorkAreaPreview::previewSwitchCleared);

    // Once the board is quiet, the receive failures stop its pair and then all pairs, which clears
    // the switch and emits the signal once.
    board->Pause(true);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return cleared.count() == 1; }));
    EXPECT_FALSE(preview().PreviewEnabled());
    EXPECT_EQ(receiver().runningPairs(), 0);
    EXPECT_FALSE(receiver().player(0)->IsRunning());
    EXPECT_FALSE(canvas().PreviewsOn());
    EXPECT_FALSE(canvas().Players());
    EXPECT_GE(LogCount(QStringLiteral("Decode Exit end")), 1);
    // The layers are put back on the canvas, now without video.
    ASSERT_TRUE(canvas().model().FindLayer(kLayer));
    EXPECT_FALSE(canvas().VideoWidget(kLayer));
    EXPECT_TRUE(receiver().decodeAvailable()) << "the table and the players stay";
}

// The switch turned off puts every open layer back on the canvas in one pass:
// stacked by number, none with video, the last one made selected as it is
// when they are opened one at a time.
TEST_F(WorkAreaPreviewTest, TheSwitchOffPutsEveryOpenLayerBack)
{
    Report();
    StartPlayer();
    OpenLayer();
    // The layers are opened as 5, 9, 2, 0 and expected back as 0, 2, 5, 9. Layer 9 is expected
    // current, being the highest number.
    for (const int id : {9, 2, 0}) {
        _LAYER_INFO &l = layers.layers[std::size_t(id)];
        // These layers show input 0x1001, which no board streams, so they never have video.
        l.HS = 200 * id, l.VS = 100, l.HACTIVE = 640, l.VACTIVE = 360, l.source = 0x1001, l.onOff = 1;
        host->PaintDlg()->OpenLayerWindow(l);
    }
    ASSERT_TRUE(canvas().VideoWidget(kLayer));

    preview().SetPreviewEnabled(false);
    std::vector<int> back;
    for (const auto &cell : canvas().model().items())
        if (cell->isLayer())
            back.push_back(cell->m_nLayerId);
    EXPECT_EQ(back, (std::vector<int>{0, 2, kLayer, 9}));
    EXPECT_FALSE(canvas().VideoWidget(kLayer));
    ASSERT_TRUE(canvas().model().current());
    EXPECT_EQ(canvas().model().current()->m_nLayerId, 9);
    // Exactly one cell stays selected after the pass.
    EXPECT_EQ(std::count_if(canvas().model().items().begin(), canvas().model().items().end(),
                            [](const auto &cell) { return cell->isSelected(); }),
              1);
}

TEST_F(WorkAreaPreviewTest, TheSwitchStartsAndStopsAndARestartComesOncePerStart)
{
    Report();
    preview().SetPreviewEnabled(false);
    EXPECT_EQ(receiver().runningPairs(), 0);
    EXPECT_FALSE(canvas().PreviewsOn());
    preview().SetPreviewEnabled(true);
    EXPECT_EQ(receiver().runningPairs(), 1);
    EXPECT_TRUE(canvas().PreviewsOn());

    const int starts = LogCount(QStringLiteral(" Start Decode\n"));
    preview().PostPreviewRestart();
    // The second post comes before the first restart has started decoding, so the start count
    // rises by one only.
    preview().PostPreviewRestart(); // not armed again until the restart has started decoding
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return LogCount(QStringLiteral(" Start Decode\n")) == starts + 1; }));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(LogCount(QStringLiteral(" Start Decode\n")), starts + 1);
    EXPECT_EQ(receiver().runningPairs(), 1);
}

TEST_F(WorkAreaPreviewTest, AStopPostedBeforeARestartIsStale)
{
    Report();
    preview().PostPreviewStop(kStopAllPairs);
    // StartDecode runs before the posted stop is handled. The stop must then find nothing to act
    // on and leave the new pair running.
    preview().StartDecode(); // the threads that could have asked are gone
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(receiver().runningPairs(), 1);
}

TEST_F(WorkAreaPreviewTest, ABoardWithoutAddressIsReportedOnce)
{
    // With an empty processor address, four boards report but only one notice appears.
    Configure(1000ms, QString()); // no processor address: the boards get none either
    Report(4);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !notices.isEmpty(); }));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Udp connect failed")});
    // Asked by the work area's window: the box belongs to it, never behind a panel.
    EXPECT_EQ(noticeOwners, QList<QWidget *>{host->window()});
    EXPECT_EQ(receiver().runningPairs(), 0);
}

TEST_F(WorkAreaPreviewTest, ReleasingAndDestroyingWhileStreamingLeaveNoThread)
{
    Report();
    StartPlayer();
    OpenLayer();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return Drawn() >= 2; }));
    // ReleaseBoards drops every player and takes the receiver away from the canvas. A later Report
    // builds them again.
    preview().ReleaseBoards();
    EXPECT_FALSE(preview().HasBoards());
    EXPECT_EQ(receiver().playerCount(), 0);
    EXPECT_FALSE(canvas().Players());

    Report();
    StartPlayer();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return receiver().player(0)->counts().framesDecoded >= 2; }));
    // The host is destroyed while frames are still decoding. The thread count must then fall back
    // to the baseline.
    host.reset();
    board.reset();
    EXPECT_TRUE(test::EventuallyWithEvents([&] { return test::ThreadCount() <= baseline; }, 5s)) << test::ThreadCount() << " vs " << baseline;
}

} // namespace
