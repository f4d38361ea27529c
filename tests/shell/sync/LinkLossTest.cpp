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
#include "layers/LayerPanelRegistration.h"
#include "shell/BusyDisplay.h"
#include "shell/CComDlg.h"
#include "shell/CConnectionDlg.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "shell/MainWindowTexts.h"
#include "workarea/CCell.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "shell/ReplyHandlerHost.h"
#include "sim/procsim/ProcessorState.h"
#include "shell/ProjectFile.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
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
};

// Arrow-key moves of a layer while the processor is off, before and after
// the lamp goes red: a serial processor acknowledges nothing, so the moves
// made since its last answer are told when it is shown lost, and those made
// after at the next slower poll; one box each, saying that its state is read
// back when it answers. A poll with nothing new tells nothing.
TEST_F(RichSerialLink, MovesIntoASilentLineAreToldOncePerSilence)
{
    constexpr int kSteps = 5;
    ConnectFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded());
    const auto &records = services->layers().records();
    const auto open = std::find_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); });
    ASSERT_NE(open, records.end());
    CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
    LayerListOf(window->WorkArea())->ChooseRow(int(open - records.begin()));
    const auto changesOnTheLine = [&] {
        const auto frames = line.Frames();
        return int(std::count_if(frames.begin(), frames.end(), [](const CommandFrame &f) { return !OnlyAsks(f); }));
    };
    const auto moveRight = [&] {
        const int before = changesOnTheLine();
        for (int i = 0; i < kSteps; ++i) {
            QTest::keyPress(canvasDlg, Qt::Key_Right);
            QTest::keyRelease(canvasDlg, Qt::Key_Right);
        }
        return QTest::qWaitFor([&] { return changesOnTheLine() >= before + kSteps; }, 10000);
    };
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    const int answered = DeviceStatePolls(line);
    ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceStatePolls(line) > answered; }, 10000));
    messages.clear();

    ASSERT_TRUE(moveRight());
    window->OnTimer(MainTimerIds::kTimerWatchdog);
    ASSERT_FALSE(window->IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 1; }, 10000));
    ASSERT_TRUE(moveRight());
    window->OnTimer(MainTimerIds::kTimerSilentPoll);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2; }, 10000));
    window->OnTimer(MainTimerIds::kTimerSilentPoll);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 2u);
    for (const MessageRequest &m : messages) {
        EXPECT_EQ(m.text, MainWindowTexts::ChangesLostUnanswered());
        EXPECT_EQ(m.buttons, QMessageBox::Ok);
    }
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
