// The real main window on a serial line that carries bytes at the rate the
// COM dialog set (4800 baud: a 432-layer table takes half a minute), with the
// protocol's own waits: the read-back and "Download Data" complete, a read
// can be left, the device-state polls never pile up behind the operator's
// changes, and an unplugged line is still told.
#include "shell/ModalDriver.h"
#include "shell/ShellFixture.h"
#include "LinkedWindowFixture.h"

#include "device/files/LanguageFile.h"
#include "device/link/IocpPool.h"
#include "shell/BusyDisplay.h"
#include "shell/CComDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/StatusHandlers.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/FullWallState.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "support/CanvasClicks.h"
#include "support/MenuClicks.h"
#include "support/MovableLinkClock.h"
#include "support/OperatorClicks.h"
#include "workarea/CCell.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"

#include <atomic>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct SlowSerialLine : ShellFixture {
    static constexpr int kBaud = 4800;
    // A pool of its own: the process-wide one ends with the first window.
    IocpPool pool{2};
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    sim::SimSerialSide line{processor};
    // The link's clock: a test moves it on past a wait on the line.
    MovableLinkClock linkClock;

    // The processor holds `state`, the window is shown. `answersAtLineRate`:
    // its answers take their time on the line too.
    void Start(const sim::ProcessorState &state, bool answersAtLineRate = true)
    {
        ASSERT_TRUE(StartPoweredProcessor(processor, processorModel, state));
        line.PaceAtLineRate(answersAtLineRate);
        ASSERT_TRUE(line.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.ioPool = &pool;
        s.clock = linkClock.Clock();
        prepare();
        startWindow(s);
        window->SetSerialPortSource([this] {
            return QList<platform::SerialPortEntry>{
                {QStringLiteral("COM1"), 1, QString::fromStdString(line.DevicePath())}};
        });
        ASSERT_TRUE(showWholeWindow());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        line.Stop();
        processor.Stop();
    }

    // Connection > COM Connection, the rate typed and Connect: the port
    // opens and its read-back starts.
    void ConnectFromTheMenu(int baud = kBaud)
    {
        WhenModal<CComDlg>([baud](CComDlg &dialog) {
            dialog.BaudEdit()->selectAll();
            QTest::keyClicks(dialog.BaudEdit(), QString::number(baud));
            test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect));
        });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsSerialOpen(); }, 5000));
    }

    // The read-back the connection started has ended with the processor's
    // layers, asked for once.
    bool ReadBackEnded(int limitMs)
    {
        return QTest::qWaitFor(
            [&] {
                return processorModel.ReadAllRequests() >= 1 && !window->Sync().ReadBack().Reading()
                       && !window->Sync().ReadBack().WaitingForDeviceInfo() && !window->Busy().IsShown();
            },
            limitMs);
    }

    // The read's held answer goes over the line now, and a temperature
    // report behind it: true once the window has handled all of it.
    bool ReleaseTheReadAndWaitForIt(HeldAnswer &held, int marker)
    {
        for (const sim::Answer &answer : held.Take())
            line.Send(answer);
        CommandFrame::Params temperature = CommandFrame::blankParams();
        temperature[0] = std::uint8_t(marker);
        const CommandFrame frame = CommandFrame::build(RPL_TEMPERATURE, temperature);
        line.Send(sim::Answer(frame.bytes().begin(), frame.bytes().end()));
        return QTest::qWaitFor(
            [&] {
                const auto &last = window->StatusReplies().LastTemperature();
                return last && last->temperature1 == marker;
            },
            20000);
    }

    bool Told(const QString &text, int limitMs)
    {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(messages.begin(), messages.end(),
                                   [&](const MessageRequest &m) { return m.text == text; });
            },
            limitMs);
    }

    std::string FirstMessage() const { return messages.empty() ? std::string() : messages.front().text.toStdString(); }

    // The download has ended as the processor confirmed it, or the operator
    // was told something first.
    bool DownloadEndedOrTold(int limitMs)
    {
        const auto ended = [&] {
            const auto replies = processorModel.ExchangeReplies();
            return !replies.empty() && replies.back() == std::pair<int, int>{4, 0}
                   && !window->Sync().WriteBack().Writing();
        };
        return QTest::qWaitFor([&] { return ended() || !messages.empty(); }, limitMs) && ended();
    }
};

// 432 layers read back and written back at 4800 baud: each answer is waited
// for from when the request has left the line, and a read still receiving is
// not asked again.
TEST_F(SlowSerialLine, AReadBackAndADownloadOf432LayersComplete)
{
    const sim::ProcessorState wall = LayersOnASmallWall(432);
    Start(wall);
    ASSERT_FALSE(HasFatalFailure());
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadBackEnded(180000));
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
    const auto records = services->layers().records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }), 432);
    EXPECT_TRUE(messages.empty()) << FirstMessage();
    EXPECT_TRUE(window->IsConnected());

    // The processor is emptied of its layers: the download must fill them.
    sim::ProcessorState emptied = processorModel.State();
    for (auto &layer : emptied.layers)
        layer = sim::SimLayer();
    processorModel.SetState(emptied);
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    ASSERT_TRUE(DownloadEndedOrTold(180000)) << FirstMessage();
    EXPECT_EQ(processorModel.State(), wall);
    EXPECT_TRUE(messages.empty()) << FirstMessage();
}

// At 1200 baud a layer moved by the arrow key takes a third of a second on
// the line: the signal panel's re-read after a levels reset waits behind the
// operator's moves, and leaves more than 10 s after it was handed over (the
// link's clock moved on while it waited). Its prompt answer is taken, and
// the panel shows the levels the processor holds now.
TEST_F(SlowSerialLine, AQueryBehindTheOperatorsMovesIsAnsweredOnceItHasLeft)
{
    constexpr int kSlowBaud = 1200;
    constexpr int kMoves = 8;
    sim::ProcessorState wall = LayersOnASmallWall(4);
    for (sim::SimInput &input : wall.inputs)
        input.signal->brightness = 179; // 70 %
    Start(wall, false);
    ASSERT_FALSE(HasFatalFailure());
    ConnectFromTheMenu(kSlowBaud);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadBackEnded(60000));

    // A layer chosen on the canvas, its input's signal panel opened from it.
    const std::optional<QPoint> layer =
        CanvasPointWhere(*window, [](const CCell *cell) { return cell && cell->isLayer(); });
    ASSERT_TRUE(layer);
    QWidget &canvas = window->WorkArea()->PaintDlg()->canvas();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, canvas.mapTo(window.get(), *layer));
    CPaintDlg *paint = window->WorkArea()->PaintDlg();
    const int id = paint->LayerList()->SelectedLayer();
    ASSERT_GE(id, 0);
    ASSERT_TRUE(ChooseFromCanvasMenu(*window, *layer, CPaintDlg::kCmdInputSetting));
    auto *list = qobject_cast<CIPInfoDlg *>(window->WorkArea()->BuiltPanel(kPanelInputInfo));
    ASSERT_TRUE(list);
    CIPSIGNALINFODlg *signal = list->SignalDlg();
    const PortId input = services->layers().FindLayer(id)->sourcePort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().ShownPortId() == input; }, 5000));
    ASSERT_EQ(signal->View()->levels.brightness, 70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().PacedSends() == 0; }, 10000));

    const auto movesArrived = [&] {
        const auto frames = line.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; });
    };
    const auto before = movesArrived();
    for (int move = 0; move < kMoves; ++move) {
        QTest::keyPress(paint, Qt::Key_Right);
        QTest::keyRelease(paint, Qt::Key_Right);
    }
    ASSERT_TRUE(test::ClickAsOperator(signal->control(CIPSIGNALINFODlg::kButtonLevelsReset)));
    // The re-read is handed over 0.3 s after the click, behind the moves and
    // the reset; three moves are on the line by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return movesArrived() >= before + 3; }, 10000));
    QCoreApplication::processEvents();
    linkClock.MoveOn(10000);

    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const _INPUT_INFO *shown = services->inputs().FindInputByPortId(input);
            return shown && shown->signal && shown->signal->BRIGHTNESS == 128;
        },
        20000));
    EXPECT_EQ(signal->View()->levels.brightness, 50);
    EXPECT_EQ(processorModel.State().inputById(input)->signal->brightness, 128);
    EXPECT_EQ(movesArrived(), before + kMoves);
    EXPECT_TRUE(messages.empty()) << FirstMessage();
}

// A read over a 9600 baud line can be left: its busy window offers Stop,
// which the operator presses, or Esc. The read ends with its copy dropped:
// the canvas keeps the layout it showed, the processor's answer that comes
// after is stored nowhere, and the Connection menu is the operator's again,
// its COM Disconnect reached.
TEST_F(SlowSerialLine, AReadIsLeftFromItsBusyWindow)
{
    constexpr int kBaud9600 = 9600;
    Start(LayersOnASmallWall(1), false);
    ASSERT_FALSE(HasFatalFailure());
    ConnectFromTheMenu(kBaud9600);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadBackEnded(60000));
    ReadBackTiming quick;
    quick.deviceInfoWaitMs = 100;
    window->Sync().ReadBack().SetTiming(quick);
    const auto shownLefts = [&] {
        std::vector<int> lefts;
        for (const _LAYER_INFO &layer : services->layers().records())
            lefts.push_back(layer.isOpen() ? layer.HS : -1);
        return lefts;
    };
    const std::vector<int> shown = shownLefts();
    HeldAnswer held(processor);
    const ShownLayout::Source source = window->Sync().Model().layout.source();

    const struct {
        const char *name;
        std::function<void(CProgressDlg &)> press;
    } cases[] = {
        {"Stop clicked", [](CProgressDlg &p) { test::ClickAsOperator(p.StopButton()); }},
        {"Esc", [](CProgressDlg &p) { QTest::keyClick(p.windowHandle(), Qt::Key_Escape); }},
    };
    int marker = 60;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The processor holds another wall by now.
        sim::ProcessorState moved = processorModel.State();
        moved.layers[0].left += 100;
        processorModel.SetState(moved);
        held.HoldNext();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        ASSERT_TRUE(held.Caught());
        messages.clear(); // the question before the read
        CProgressDlg &progress = *window->ProgressDlg();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress.isVisible(); }, 5000));
        ASSERT_TRUE(progress.IsStopOffered());
        EXPECT_EQ(progress.StopButton()->text(), LoadLangString(u"IDS_BUSY_STOP_READ"));
        EXPECT_FALSE(test::TakesInput(window->Menu().Bar()));

        c.press(progress);
        EXPECT_FALSE(window->Sync().ReadBack().Reading());
        EXPECT_FALSE(window->Busy().IsShown());
        EXPECT_TRUE(test::TakesInput(window->Menu().Bar()));
        EXPECT_EQ(shownLefts(), shown);

        ASSERT_TRUE(ReleaseTheReadAndWaitForIt(held, ++marker));
        EXPECT_EQ(shownLefts(), shown);
        EXPECT_EQ(window->Sync().Model().layout.source(), source);
        EXPECT_FALSE(window->Busy().IsShown());
        EXPECT_TRUE(messages.empty()) << FirstMessage();
    }

    WhenModal<CComDlg>([](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect)); });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services->link().IsSerialOpen(); }, 5000));
}

// At 1200 baud a layer moved by the arrow key takes a third of a second on
// the line. The device-state poll comes every 2 s meanwhile (five times
// here): one ask waits behind the moves, the others go with it, and the
// operator's next move follows it, not a run of asks.
TEST_F(SlowSerialLine, StatusAsksDoNotPileUpBehindTheOperatorsMoves)
{
    constexpr int kSlowBaud = 1200;
    constexpr int kMoves = 8;
    Start(LayersOnASmallWall(1), false);
    ASSERT_FALSE(HasFatalFailure());
    ConnectFromTheMenu(kSlowBaud);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadBackEnded(60000));
    ASSERT_GE(ClickALayer(*window), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().PacedSends() == 0; }, 10000));
    const MovesAndAsks seen =
        MovesWithPollsAmongThem(*window, services->link(), kMoves, [&] { return line.Frames(); });
    ASSERT_EQ(seen.moves, kMoves + 1);
    EXPECT_EQ(seen.asks, 1);
    EXPECT_TRUE(messages.empty()) << FirstMessage();
}

// Unplugged while the layer table goes out: the operator is told that the
// processor holds part of the layout, at once.
TEST_F(SlowSerialLine, ALineCutInTheMiddleOfADownloadIsTold)
{
    // Four packages of layers, over seven seconds.
    Start(LayersOnASmallWall(150));
    ASSERT_FALSE(HasFatalFailure());
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ReadBackEnded(180000));
    std::atomic<int> packages{0};
    processor.SetPackageResponder([this, &packages](std::span<const std::uint8_t, LargePackage::kSize> package) {
        ++packages;
        return processorModel.OnScenePackage(package);
    });
    messages.clear();

    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    // The screen tables are taken and the first layers have come.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto replies = processorModel.ExchangeReplies();
            return !replies.empty() && replies.back() == std::pair<int, int>{5, 5} && packages.load() >= 3;
        },
        60000));
    ASSERT_TRUE(window->Sync().WriteBack().Writing());
    line.Hangup();
    ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_WRITE"), 10000));
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    EXPECT_EQ(messages.size(), 1u);
}

} // namespace
