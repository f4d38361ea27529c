// The serial line to the simulated processor goes (an unplugged adapter)
// while the real main window reads or writes the processor's state: the wait
// ends at once, and the operator is told what was cut.
#include "CutDownloadSupport.h"
#include "shell/ModalDriver.h"
#include "shell/ShellFixture.h"
#include "LinkedWindowFixture.h"

#include "device/files/LanguageFile.h"
#include "device/link/IocpPool.h"
#include "device/protocol/CommandQueries.h"
#include "layers/LayerList.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerPanelRegistration.h"
#include "shell/BusyDisplay.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "shell/MainWindowTexts.h"
#include "workarea/CCell.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "shell/ReplyHandlerHost.h"
#include "sim/procsim/ProcessorState.h"
#include "shell/ProjectFile.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/CanvasClicks.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "support/SavedLayers.h"

#include <QFile>
#include <QSignalSpy>
#include <QStringDecoder>
#include <algorithm>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct SerialLinkLoss : ShellFixture {
    // A pool of its own: the process-wide one ends with the first window.
    IocpPool pool{2};
    // The model outlives the simulator, whose thread writes into it.
    sim::ProcessorModel processorModel;
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    sim::SimSerialSide line{processor};
    // What the processor holds at the start.
    sim::ProcessorState wall = sim::SmallWallState();
    // The line the COM dialog offers.
    std::string devicePath;

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(StartPoweredProcessor(processor, processorModel, wall));
        ASSERT_TRUE(line.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.ioPool = &pool;
        s.serialSpacingMs = 1;
        prepare();
        startWindow(s);
        // The 3 s after the device information would only idle the suite.
        ReadBackTiming quick;
        quick.deviceInfoWaitMs = 300;
        window->Sync().ReadBack().SetTiming(quick);
        devicePath = line.DevicePath();
        window->SetSerialPortSource([this] {
            return QList<platform::SerialPortEntry>{{QStringLiteral("COM1"), 1, QString::fromStdString(devicePath)}};
        });
        ASSERT_TRUE(showWholeWindow());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        line.Stop();
        processor.Stop();
    }

    // Connection > COM Connection, and Connect in its dialog: the port opens
    // and its read-back starts.
    void ConnectFromTheMenu()
    {
        WhenModal<CComDlg>([](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect)); });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsSerialOpen(); }, 5000));
    }

    // The first read-back over, the link lamp lit: where the operator starts.
    bool FirstReadBackEnded()
    {
        return QTest::qWaitFor(
            [&] {
                return processorModel.ReadAllRequests() == 1 && !window->Sync().ReadBack().Reading()
                       && !window->Busy().IsShown() && window->IsConnected();
            },
            20000);
    }

    int PollsOnTheLine() const
    {
        const auto frames = line.Frames();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_STATE; }));
    }
    // The processor switched off once the lamp is lit: a poll goes
    // unanswered (no answer of it is on its way any more), and the
    // watchdog's time passes.
    void ProcessorFallsSilent()
    {
        processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        const int answered = PollsOnTheLine();
        ASSERT_TRUE(QTest::qWaitFor([&] { return PollsOnTheLine() > answered; }, 10000));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->IsConnected());
        window->OnTimer(MainTimerIds::kTimerWatchdog);
        ASSERT_FALSE(window->IsConnected());
    }

    bool Told(const QString &text)
    {
        return QTest::qWaitFor(
            [&] {
                return std::any_of(messages.begin(), messages.end(),
                                   [&](const MessageRequest &m) { return m.text == text; });
            },
            10000);
    }
};

// Connected over COM and read, then the processor falls silent with the port
// still open (a pulled cable, a processor switched off): once the watchdog's
// time has passed the lamp shows the link down and the connection panel is
// up, as on a network link, and the poll stops. Told once: the watchdog's
// next turns add nothing.
TEST_F(SerialLinkLoss, AProcessorFallenSilentIsShownLostOnce)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    const auto polls = [&] {
        const auto frames = line.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_STATE; });
    };
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    // A poll left unanswered: no answer of the processor is on its way any more.
    const auto answered = polls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() > answered; }, 10000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->IsConnected());
    ASSERT_TRUE(window->ConnectionDlg()->isHidden());
    messages.clear();
    QSignalSpy lamp(window.get(), &COrrin_SlateDlg::linkIndicatorChanged);

    for (int turn = 0; turn < 2; ++turn)
        window->OnTimer(MainTimerIds::kTimerWatchdog);
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(window->ConnectionDlg()->isVisible());
    EXPECT_FALSE(window->IsTimerActive(MainTimerIds::kTimerDevicePoll));
    EXPECT_TRUE(window->IsTimerActive(MainTimerIds::kTimerSilentPoll)); // slower, until it answers
    EXPECT_EQ(lamp.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString(); // nothing was waiting for it
}

// Shown lost, then switched on again (or the line restored): the link left
// open keeps asking at a slower pace, so the processor's answer lights the
// lamp and its state is read back, with nothing to tell. A line the operator
// disconnected asks nothing more.
TEST_F(SerialLinkLoss, AProcessorThatComesBackIsNoticedAndReadBack)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    window->SetTimerPeriod(MainTimerIds::kTimerSilentPoll, 300);
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    const int polls = PollsOnTheLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PollsOnTheLine() > polls; }, 10000)); // asked while silent
    messages.clear();

    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
    EXPECT_TRUE(window->ConnectionDlg()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return processorModel.ReadAllRequests() == 2 && !window->Sync().ReadBack().Reading()
                   && !window->Busy().IsShown();
        },
        20000));
    EXPECT_FALSE(window->IsTimerActive(MainTimerIds::kTimerSilentPoll));
    EXPECT_TRUE(window->IsTimerActive(MainTimerIds::kTimerDevicePoll));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    // Silent again, and disconnected by the operator: nothing asks it.
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    WhenModal<CComDlg>([](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect)); });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->link().IsSerialOpen(); }, 5000));
    window->OnTimer(MainTimerIds::kTimerSilentPoll);
    EXPECT_FALSE(window->IsTimerActive(MainTimerIds::kTimerSilentPoll));
    EXPECT_FALSE(window->IsTimerActive(MainTimerIds::kTimerDevicePoll));
}

// Connected to a line that carries only noise at first: the read's request
// reaches the processor, its answer is lost in the noise, and the round's
// wait for a first report passes while the lamp is down. Once the noise
// stops, the processor's answer to the poll lights the lamp, and the read is
// asked again then, not at the end of its minute.
TEST_F(SerialLinkLoss, AReadLostInNoiseIsAskedAgainWhenTheLampComesUp)
{
    line.SetNoise(true);
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return processorModel.ReadAllRequests() == 1
                   && window->Sync().Timers().isActive(ReadBackSequence::kTimerFirstReport);
        },
        10000));
    ASSERT_TRUE(window->Sync().Timers().fire(ReadBackSequence::kTimerFirstReport));
    ASSERT_TRUE(window->Sync().ReadBack().Reading());
    ASSERT_FALSE(window->IsConnected());

    line.SetNoise(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return processorModel.ReadAllRequests() == 2 && !window->Sync().ReadBack().Reading()
                   && !window->Busy().IsShown();
        },
        20000));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// Unplugged while the processor's state is being read: the read ends at once
// (it would have waited its 60 s under "Getting Data...").
TEST_F(SerialLinkLoss, AReadBackEndsAtOnceAndSaysTheStateWasNotRead)
{
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop); // the read-all is never answered
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading() && window->Busy().IsShown(); }, 10000));
    ASSERT_FALSE(test::TakesInput(window.get()));
    messages.clear();

    line.Hangup();
    ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_READ")));
    EXPECT_FALSE(window->Sync().ReadBack().Reading());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_EQ(messages.size(), 1u);
}

// Unplugged in the middle of Configuration > Download Data: the processor
// took the first table and no more, and the operator is told so.
TEST_F(SerialLinkLoss, ADownloadCutOffSaysTheProcessorHoldsPartOfTheProject)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    messages.clear();
    ASSERT_TRUE(DownloadCutAfterTheScreens(*window, processor, processorModel));
    ASSERT_TRUE(window->Sync().WriteBack().Writing());
    EXPECT_TRUE(messages.empty());

    line.Hangup();
    ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_WRITE")));
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_EQ(messages.size(), 1u);
}

// Connection > COM Connection > Disconnect while a download's exchange is
// open (it runs without a busy display): the operator chose it, so the
// download ends at once, not at its answer's time-out, with no box; the
// layout shown stays, and the link is down.
TEST_F(SerialLinkLoss, ADisconnectDuringADownloadEndsItAtOnceAndTellsNothing)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    const auto openLayers = [&] {
        const auto records = services->layers().records();
        return std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); });
    };
    const auto shown = openLayers();
    ASSERT_TRUE(DownloadCutAfterTheScreens(*window, processor, processorModel));
    ASSERT_TRUE(window->Sync().WriteBack().Writing());
    messages.clear();

    WhenModal<CComDlg>([](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect)); });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    EXPECT_FALSE(services->link().IsConnected());
    EXPECT_FALSE(window->IsConnected());
    // The link's report of its end comes after: it finds nothing to tell.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_TRUE(test::TakesInput(window.get()));
    EXPECT_EQ(openLayers(), shown);
}

// The rich wall on the line, and a second line to plug in after the first was pulled.
struct RichSerialLink : SerialLinkLoss {
    sim::SimSerialSide secondLine{processor};

    RichSerialLink()
    {
        std::string error;
        auto rich = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        EXPECT_TRUE(rich) << error;
        if (rich)
            wall = *rich;
    }
    void TearDown() override
    {
        // Both lines answer for the processor: they stop before it does.
        ShellFixture::TearDown();
        secondLine.Stop();
        line.Stop();
        processor.Stop();
    }

    int OpenLayers() const
    {
        int open = 0;
        for (const _LAYER_INFO &layer : services->layers().records())
            open += layer.isOpen() ? 1 : 0;
        return open;
    }
    static int OpenLayersIn(const sim::ProcessorState &state)
    {
        return int(
            std::count_if(state.layers.begin(), state.layers.end(), [](const sim::SimLayer &l) { return l.on; }));
    }
    // Noise on the line from Connect until the read's request has left,
    // with the read's waits as long as the test needs: nothing of it gets
    // through.
    void ConnectThroughNoise()
    {
        ReadBackTiming timing;
        timing.deviceInfoWaitMs = 300;
        timing.readTimeoutMs = 600000;
        timing.roundQuietMs = 600000;
        Read().SetTiming(timing);
        line.SetNoise(true);
        ConnectFromTheMenu();
        ASSERT_FALSE(HasFatalFailure());
        // The read's request has left: its quiet spell and its time-out count.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Read().Reading() && Timers().isActive(ReadBackSequence::kTimerFirstReport)
                       && Timers().isActive(ReadBackSequence::kTimerReadBack);
            },
            10000));
        ASSERT_FALSE(window->IsConnected());
    }

    // The noise is gone: the lamp rises.
    void NoiseEnds()
    {
        messages.clear();
        line.SetNoise(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
    }

    // The read was asked again and ends with the processor's layout, unannounced.
    void ExpectTheReadAskedAgain()
    {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return processorModel.ReadAllRequests() == 2 && !Read().Reading(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
        EXPECT_EQ(OpenLayers(), OpenLayersIn(wall));
        for (const MessageRequest &m : messages)
            ADD_FAILURE() << m.text.toStdString();
    }

    ReadBackSequence &Read() { return window->Sync().ReadBack(); }
    QtSyncTimers &Timers() { return window->Sync().Timers(); }

    // The layout read over the first line, a download of it cut by pulling
    // that line: the processor holds part of it, the program the layout.
    void ReadThenCutADownload()
    {
        ConnectFromTheMenu();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded());
        ASSERT_EQ(OpenLayers(), 40);
        ASSERT_TRUE(DownloadCutAfterTheScreens(*window, processor, processorModel));
        messages.clear();
        line.Hangup();
        ASSERT_TRUE(Told(LoadLangString(u"IDS_LINK_LOST_WRITE")));
        ASSERT_TRUE(window->Sync().Layout().CutPending());
        // Plugged in again, a line of its own, and the processor takes what comes.
        processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
            return processorModel.OnScenePackage(package);
        });
        ASSERT_TRUE(secondLine.Start());
        devicePath = secondLine.DevicePath();
    }
    // Layer (or screen) items on the canvas.
    int CanvasItemsOf(bool screens) const
    {
        int n = 0;
        for (const auto &cell : window->WorkArea()->PaintDlg()->canvas().model().items())
            n += cell->isScreen() == screens && (screens || cell->isLayer()) ? 1 : 0;
        return n;
    }
    // File > Exit: the open layers of the project it wrote, -1 when none was.
    int LayersSavedAtExit()
    {
        const QString project = CurrentProjectFile();
        if (!test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit))
            || !QTest::qWaitFor([&] { return window->IsShutDown() && QFile::exists(project); }, 20000))
            return -1;
        QFile file(project);
        return file.open(QIODevice::ReadOnly) ? test::OpenLayersSavedIn(file.readAll()) : -1;
    }
    static int DeviceStatePolls(const sim::SimSerialSide &side)
    {
        const auto frames = side.Frames();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_STATE; }));
    }
    int DeviceStatePolls() const { return DeviceStatePolls(secondLine); }
    // The frames on the first line that change something.
    int ChangesOnTheLine() const
    {
        const auto frames = line.Frames();
        return int(std::count_if(frames.begin(), frames.end(), [](const CommandFrame &f) { return !OnlyAsks(f); }));
    }
    // The processor answers again on the first line: the lamp is lit and
    // its state read a second time.
    bool BackAndReadAgain()
    {
        processor.SetFault(sim::ProcessorSimulator::Fault::None);
        return QTest::qWaitFor(
            [&] {
                return window->IsConnected() && processorModel.ReadAllRequests() == 2
                       && !window->Sync().ReadBack().Reading() && !window->Busy().IsShown();
            },
            20000);
    }
};

// Arrow-key moves of a layer while the processor is off, on the canvas
// before the lamp goes red and in the layer list panel after (the panel
// covers the canvas, not the list): a serial processor acknowledges nothing,
// so the moves made since its last answer are told when it is shown lost, in
// one box that speaks of those made until it answers again too. The moves
// after it bring no second box, nor does its return, which reads its state
// back.
TEST_F(RichSerialLink, MovesIntoASilentLineAreToldOncePerSilence)
{
    constexpr int kSteps = 5;
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    window->SetTimerPeriod(MainTimerIds::kTimerSilentPoll, 300);
    const auto &records = services->layers().records();
    const auto open = std::find_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); });
    ASSERT_NE(open, records.end());
    CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
    LayerListOf(window->WorkArea())->ChooseRow(int(open - records.begin()));
    const auto moveRight = [&](QWidget *keys) {
        const int before = ChangesOnTheLine();
        for (int i = 0; i < kSteps; ++i) {
            QTest::keyPress(keys, Qt::Key_Right);
            QTest::keyRelease(keys, Qt::Key_Right);
        }
        return QTest::qWaitFor([&] { return ChangesOnTheLine() >= before + kSteps; }, 10000);
    };
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    const int answered = DeviceStatePolls(line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceStatePolls(line) > answered; }, 10000));
    messages.clear();

    ASSERT_TRUE(moveRight(canvasDlg));
    window->OnTimer(MainTimerIds::kTimerWatchdog);
    ASSERT_FALSE(window->IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 10000));
    QTest::mouseClick(window->NavigationBar()->Button(kPanelLayerList), Qt::LeftButton);
    CLayerDlg *panel = LayerListPanelOf(window->WorkArea());
    ASSERT_TRUE(panel && panel->isVisible());
    ASSERT_TRUE(moveRight(&panel->list()));
    // Its slower poll is where changes written into the silence are told.
    const int polls = DeviceStatePolls(line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceStatePolls(line) > polls + 1; }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
    EXPECT_EQ(messages[0].text, MainWindowTexts::ChangesLostUnanswered());
    EXPECT_EQ(messages[0].buttons, QMessageBox::Ok);

    ASSERT_TRUE(BackAndReadAgain());
    EXPECT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
}

// The lamp falls and the connection panel covers the canvas; the layer the
// operator chose before stays chosen, but no key edits the canvas behind the
// panel: arrows move nothing, Delete closes nothing, a paste adds nothing,
// nothing goes into the silent line and no box tells of changes. Back, the
// processor's state is read and the layer is where it was.
TEST_F(RichSerialLink, KeysEditNothingBehindTheConnectionPanel)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    window->SetTimerPeriod(MainTimerIds::kTimerSilentPoll, 300);
    CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
    // A click on a layer item: chosen in the list, and the canvas's item.
    const std::optional<QPoint> at =
        CanvasPointWhere(*window, [](const CCell *cell) { return cell && cell->isLayer(); });
    ASSERT_TRUE(at);
    QWidget &canvas = canvasDlg->canvas();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, canvas.mapTo(window.get(), *at));
    const int id = LayerListOf(window->WorkArea())->SelectedLayer();
    ASSERT_GE(id, 0);
    ASSERT_TRUE(canvasDlg->ContextCell());
    QTest::keyClick(canvasDlg, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(canvasDlg->CopiedLayer());
    const _LAYER_INFO before = *services->layers().FindLayer(id);
    const int open = OpenLayers();

    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(window->ConnectionDlg()->isVisible());
    QCoreApplication::processEvents();
    messages.clear();
    const int changes = ChangesOnTheLine();
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
        QTest::keyPress(canvasDlg, Qt::Key(key));
        QTest::keyRelease(canvasDlg, Qt::Key(key));
    }
    QTest::keyClick(canvasDlg, Qt::Key_Delete);
    QTest::keyClick(canvasDlg, Qt::Key_V, Qt::ControlModifier);
    // Its slower poll is where changes written into the silence are told.
    const int polls = PollsOnTheLine();
    ASSERT_TRUE(QTest::qWaitFor([&] { return PollsOnTheLine() > polls + 1; }, 10000));
    QCoreApplication::processEvents();
    const _LAYER_INFO &now = *services->layers().FindLayer(id);
    EXPECT_EQ(std::tuple(now.HS, now.VS, now.isOpen()), std::tuple(before.HS, before.VS, true));
    EXPECT_EQ(OpenLayers(), open);
    EXPECT_EQ(ChangesOnTheLine(), changes);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    ASSERT_TRUE(BackAndReadAgain());
    EXPECT_EQ(std::tuple(now.HS, now.VS, now.isOpen()), std::tuple(before.HS, before.VS, true));
    const sim::SimLayer held = processorModel.State().layers[std::size_t(id)];
    EXPECT_EQ(std::pair(int(held.left), int(held.top)), std::pair(before.HS, before.VS));
    EXPECT_EQ(OpenLayers(), open);
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

// A download cut by the unplugged line leaves the processor with part of the
// project; the operator plugs the line in again and connects. The program
// keeps its layout and asks: Yes downloads the project again, No reads the
// processor's state, Cancel leaves both for later. The close saves the
// layout the answer left.
struct CutDownload : RichSerialLink, ::testing::WithParamInterface<QMessageBox::StandardButton> {};

TEST_P(CutDownload, TheLayoutStaysUntilTheOperatorChooses)
{
    const QMessageBox::StandardButton answer = GetParam();
    ReadThenCutADownload();
    ASSERT_FALSE(HasFatalFailure());
    const int layout = OpenLayers();
    ASSERT_EQ(layout, 40);
    const QString question = MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened);
    int asked = 0;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.text != question)
            return QMessageBox::Ok;
        ++asked;
        // Asked before anything of the layout went.
        EXPECT_EQ(OpenLayers(), layout);
        EXPECT_EQ(request.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer;
    });
    const std::size_t exchanges = processorModel.ExchangeReplies().size();
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000));
    // The processor's answer lights the lamp, read-back or not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));

    int saved = layout;
    switch (answer) {
    case QMessageBox::Yes:
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto replies = processorModel.ExchangeReplies();
                return replies.size() > exchanges && replies.back() == std::pair<int, int>{4, 0};
            },
            30000));
        EXPECT_EQ(OpenLayersIn(processorModel.State()), layout);
        EXPECT_EQ(processorModel.ReadAllRequests(), 1);
        break;
    case QMessageBox::No:
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return processorModel.ReadAllRequests() == 2 && !window->Sync().ReadBack().Reading(); }, 20000));
        saved = 0;
        break;
    default:
        EXPECT_EQ(processorModel.ReadAllRequests(), 1);
        EXPECT_EQ(processorModel.ExchangeReplies().size(), exchanges);
        break;
    }
    EXPECT_EQ(OpenLayers(), saved);
    EXPECT_EQ(asked, 1);

    // File > Exit: the project is saved with the layout the answer left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    const QString project = CurrentProjectFile();
    ASSERT_FALSE(QFile::exists(project)); // first written by the close
    EXPECT_EQ(LayersSavedAtExit(), saved);
}

// The line is plugged in while the processor is still off: nothing is asked
// until it answers, and then once, however often the link comes back while
// the question is open. Yes downloads again; a processor that falls silent
// before answering leaves the cut as it was, so the next connection asks
// again, and the close saves the operator's layout.
TEST_F(RichSerialLink, TheChoiceWaitsForTheProcessorAndAnUnansweredDownloadKeepsTheCut)
{
    ReadThenCutADownload();
    ASSERT_FALSE(HasFatalFailure());
    const int layout = OpenLayers();
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);

    const QString question = MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened);
    int asked = 0;
    bool questionOpen = false;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.text != question)
            return QMessageBox::Ok;
        ++asked;
        // Asked again inside the open one, it would be asked again inside that one, and so on.
        if (questionOpen) {
            ADD_FAILURE() << "the cut download's question came again while it was open";
            return QMessageBox::Cancel;
        }
        questionOpen = true;
        EXPECT_EQ(OpenLayers(), layout);
        // The link comes back again while the question is open: nothing more is asked.
        static_cast<ReplyHandlerHost &>(*window).RequestReadBack();
        QCoreApplication::processEvents();
        if (answer == QMessageBox::Yes) // silent again before it answers the download
            processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        questionOpen = false;
        return answer;
    });
    const int pollsBefore = DeviceStatePolls();
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    // Polled twice, never answered: nothing asked, nothing read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceStatePolls() >= pollsBefore + 2; }, 10000));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(window->IsConnected());

    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().WriteBack().Writing(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer); }, 10000));
    messages.clear();
    window->Sync().Timers().fire(WriteBackSequence::kTimerExchangeAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, MainWindowTexts::NoAnswer());
    EXPECT_TRUE(window->Sync().Layout().CutPending());
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
    EXPECT_EQ(OpenLayers(), layout);

    // Connected again once it answers: asked again, and Cancel keeps it all.
    answer = QMessageBox::Cancel;
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
    EXPECT_EQ(OpenLayers(), layout);

    EXPECT_EQ(LayersSavedAtExit(), layout);
    EXPECT_EQ(asked, 2);
}

// Connected to a line where the processor is off (or the wrong cable): the
// read gets nothing, the layout shown stays, the time-out says so, and the
// close saves the operator's layout.
TEST_F(RichSerialLink, AReadThatGetsNothingKeepsTheLayout)
{
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    const int layout = OpenLayers();
    ASSERT_EQ(layout, 40);
    messages.clear();
    line.Hangup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 10000));
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    ASSERT_TRUE(secondLine.Start());
    devicePath = secondLine.DevicePath();
    messages.clear();

    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
    EXPECT_EQ(OpenLayers(), layout);
    // The read's time-out counts from its departure: it runs once that is told.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Sync().Timers().isActive(ReadBackSequence::kTimerReadBack); }, 10000));
    ASSERT_TRUE(window->Sync().Timers().fire(ReadBackSequence::kTimerReadBack));
    EXPECT_FALSE(window->Sync().ReadBack().Reading());
    ASSERT_TRUE(Told(ReadBackSequence::NothingReadText()));
    EXPECT_EQ(OpenLayers(), layout);
    EXPECT_EQ(CanvasItemsOf(false), layout);

    EXPECT_EQ(LayersSavedAtExit(), layout);
}

// "Read the processor" chosen after a cut download, and the processor falls
// silent before the read's first report: the read replaced nothing, so the
// cut stays; the next connection asks again, and the close saves the
// operator's layout.
TEST_F(RichSerialLink, AReadChosenAfterACutThatGetsNothingKeepsTheCut)
{
    ReadThenCutADownload();
    ASSERT_FALSE(HasFatalFailure());
    const int layout = OpenLayers();
    const QString question = MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened);
    int asked = 0;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.text != question)
            return QMessageBox::Ok;
        if (++asked > 1)
            return QMessageBox::Cancel;
        processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        return QMessageBox::No;
    });
    const int readsBefore = processorModel.ReadAllRequests();
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000));

    // Every round of the read ends at its time-out with nothing come.
    ReadBackSequence &read = window->Sync().ReadBack();
    QtSyncTimers &timers = window->Sync().Timers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.Reading(); }, 10000));
    for (int round = 1; read.Reading(); ++round) {
        ASSERT_LE(round, ReadBackSequence::kReadRounds);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !read.Reading() || timers.isActive(ReadBackSequence::kTimerReadBack); }, 10000));
        if (read.Reading()) {
            ASSERT_TRUE(timers.fire(ReadBackSequence::kTimerReadBack));
        }
    }
    ASSERT_TRUE(Told(ReadBackSequence::NothingReadText()));
    EXPECT_TRUE(window->Sync().Layout().CutPending());
    EXPECT_EQ(OpenLayers(), layout);

    // Connected again once it answers: asked again, and Cancel keeps it all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    // Each round's request has reached the processor.
    const int reads = readsBefore + ReadBackSequence::kReadRounds;
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() == reads; }, 10000));
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
    EXPECT_EQ(processorModel.ReadAllRequests(), reads);
    EXPECT_EQ(OpenLayers(), layout);

    EXPECT_EQ(LayersSavedAtExit(), layout);
    EXPECT_EQ(asked, 2);
}

// The noise lasts past the round's wait for a first report: the lamp's rise
// asks the read again, long before its time-out.
TEST_F(RichSerialLink, AReadLostWhileTheLampIsDownIsAskedAgainWhenItRises)
{
    ConnectThroughNoise();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Timers().fire(ReadBackSequence::kTimerFirstReport));
    ASSERT_TRUE(Read().Reading());
    NoiseEnds();
    ASSERT_FALSE(HasFatalFailure());
    ExpectTheReadAskedAgain();
}

// The noise ends inside the round's wait for a first report: the lamp's
// rise leaves the round to that wait, and the read's time-out, coming
// first, finds the processor answering and asks again rather than give the
// read up.
TEST_F(RichSerialLink, AReadOnALineNoisyUntilItsFirstQuietSpellIsAskedAgainAtItsTimeOut)
{
    ConnectThroughNoise();
    ASSERT_FALSE(HasFatalFailure());
    NoiseEnds();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Timers().isActive(ReadBackSequence::kTimerFirstReport));
    ASSERT_EQ(Read().Round(), 1);
    ASSERT_TRUE(Timers().fire(ReadBackSequence::kTimerReadBack));
    ExpectTheReadAskedAgain();
}

INSTANTIATE_TEST_SUITE_P(Answers, CutDownload,
                         ::testing::Values(QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel),
                         [](const ::testing::TestParamInfo<QMessageBox::StandardButton> &info) {
                             return info.param == QMessageBox::Yes  ? std::string("DownloadAgain")
                                    : info.param == QMessageBox::No ? std::string("ReadTheProcessor")
                                                                    : std::string("Later");
                         });

} // namespace
