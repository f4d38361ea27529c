// From the simulated processor's state to the canvas: the real main window on
// a loopback link reads the processor back, and the canvas then shows its
// screens and layers where their records put them.
#include "LinkedWindowFixture.h"

#include "device/files/LanguageFile.h"
#include "shell/MainTimerIds.h"
#include "shell/MainWindowTexts.h"
#include "shell/CProgressDlg.h"
#include "shell/StatusHandlers.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "workarea/LazyScreenPanel.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

using namespace slate;
using namespace slate::testing_support;

namespace {

int Scaled(int outputPixels, double zoom) { return int(double(outputPixels) / zoom); }

struct ReadBackToCanvas : LinkedWindowFixture {
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        // Powered up, and it says so when polled: the read-back goes ahead.
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }

    CanvasModel &canvas() { return window->WorkArea()->PaintDlg()->canvas().model(); }
};

TEST_F(ReadBackToCanvas, TheCanvasShowsTheProcessorsScreensAndLayers)
{
    ASSERT_TRUE(UploadDataToItsEnd());
    // The last layer record switches the work area to the layer view.
    ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);

    std::map<PortId, EdgeRect> screens;
    for (const auto &out : state.outputs)
        if (out.screen && out.screen->on)
            screens[out.id & kPortIdentityMask] = {out.screen->mosaicLeft, out.screen->mosaicTop,
                                                   out.screen->mosaicLeft + out.screen->mosaicWidth,
                                                   out.screen->mosaicTop + out.screen->mosaicHeight};
    std::map<int, const sim::SimLayer *> layers;
    for (std::size_t id = 0; id < state.layers.size(); ++id)
        if (state.layers[id].on)
            layers[int(id)] = &state.layers[id];
    ASSERT_EQ(screens.size(), 3u);
    ASSERT_EQ(layers.size(), 40u);

    std::size_t screenItems = 0, layerItems = 0;
    const CanvasZoom screenZoom = canvas().screenZoom();
    const CanvasZoom layerZoom = canvas().layerZoom();
    for (const auto &cell : canvas().items()) {
        const EdgeRect &c = cell->m_rcCanvas;
        if (cell->isScreen()) {
            ++screenItems;
            const auto it = screens.find(cell->m_nPortId & kPortIdentityMask);
            ASSERT_NE(it, screens.end()) << "screen of port " << cell->m_nPortId;
            EXPECT_EQ(cell->m_rcOutput, it->second) << "screen of port " << cell->m_nPortId;
            // Output pixels over the zoom, as the canvas draws them.
            EXPECT_EQ(c.left, Scaled(it->second.left, screenZoom.x));
            EXPECT_EQ(c.top, Scaled(it->second.top, screenZoom.y));
            EXPECT_EQ(c.width(), Scaled(it->second.width(), screenZoom.x));
            continue;
        }
        ++layerItems;
        const auto it = layers.find(cell->m_nLayerId);
        ASSERT_NE(it, layers.end()) << "layer " << cell->m_nLayerId;
        const sim::SimLayer &l = *it->second;
        EXPECT_EQ(cell->m_nPortId, l.source) << "layer " << cell->m_nLayerId;
        // A layer reaching past the wall's top or left edge keeps only its part on the wall.
        const EdgeRect output{std::max(0, l.left), std::max(0, l.top), l.left + l.width, l.top + l.height};
        EXPECT_EQ(cell->m_rcOutput, output) << "layer " << cell->m_nLayerId;
        EXPECT_EQ(c.left, Scaled(output.left, layerZoom.x)) << "layer " << cell->m_nLayerId;
        EXPECT_EQ(c.top, Scaled(output.top, layerZoom.y)) << "layer " << cell->m_nLayerId;
    }
    EXPECT_EQ(screenItems, screens.size());
    EXPECT_EQ(layerItems, layers.size());

    // The properties panel offers no port that a reported screen uses.
    for (const auto &item : window->WorkArea()->ScreenProperties().Model().PortItems())
        if (item.data != kNoPort) {
            EXPECT_EQ(item.used, screens.count(item.data & kPortIdentityMask) > 0) << "port " << item.data;
        }
}

} // namespace

// The main window linked to the simulator's own state (what it holds when
// started without one), frames resent after resendAfterMs.
template <int resendAfterMs>
struct SmallWallWindow : LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(sim::SmallWallState(), [](LinkSettings &s) { s.queueTiming.resendAfterMs = resendAfterMs; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }
};

// A read-back of the small wall ends, and the canvas shows its two screens.
using ReadBackOfTheSmallWall = SmallWallWindow<1000>;

TEST_F(ReadBackOfTheSmallWall, Ends)
{
    ASSERT_TRUE(UploadDataToItsEnd());
    ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    const auto &items = window->WorkArea()->PaintDlg()->canvas().model().items();
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto &cell) { return cell->isScreen(); }), 2);
}

// The processor goes away before "Upload Data": the read-back's own time-out
// speaks; the processor-wait guard is not armed for a read, and adds no
// second box.
TEST_F(ReadBackOfTheSmallWall, ThePowerGuardLeavesAReadBackToItsOwnTimeOut)
{
    // Known to be powered up before it goes: otherwise the read-back waits for
    // the power-up instead of reading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->StatusReplies().IsPoweredUp(); }, 10000));
    processor.Stop();
    const std::size_t asked = messages.size() + 1; // and the "Get Data" question
    window->OnUploadData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerBusyGuard));
    // Fired all the same, it ends nothing and tells nothing.
    window->OnTimer(COrrin_SlateDlg::kTimerBusyGuard);
    for (std::size_t i = asked; i < messages.size(); ++i)
        ADD_FAILURE() << messages[i].text.toStdString();
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_TRUE(window->Sync().ReadBack().Reading());
}

// Frames the processor never acknowledges are given up. Changes among them
// are told once, with a read-back offered, which then runs; questions alone
// changed nothing on the processor and are not asked about, and a link that
// went down is read back when it returns.
// Four sendings 300 ms apart: a loaded machine never misses that many acknowledgements.
struct GivenUpFrames : SmallWallWindow<300> {
    // The link's sender has handed its give-up to the window, and the window
    // has handled it, with what that handling left for later.
    bool GiveUpHandled(std::uint64_t giveUps = 1)
    {
        CFXSocket &link = services->link();
        if (!QTest::qWaitFor([&] { return link.QueueCounters().giveUps >= giveUps; }, 20000))
            return false;
        // The step that gave up ends with its report posted; a send wakes the
        // sender for the step after it.
        const std::uint64_t steps = link.SenderThreadSteps();
        link.SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams());
        if (!QTest::qWaitFor([&] { return link.SenderThreadSteps() > steps; }, 10000))
            return false;
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        return true;
    }
    // A change the processor never confirms (every layer's border off).
    void ChangeLost()
    {
        processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        services->link().SendCommand(CMD_CLEAR_LAYER_BORDERS, CommandFrame::blankParams());
    }
    bool Asked(const MessageRequest &request) const
    {
        return request.text == MainWindowTexts::SendsNotConfirmed();
    }
};

TEST_F(GivenUpFrames, ChangesAreToldOnceWithAReadBackOffered)
{
    int offers = 0;
    int readsBeforeOffer = -1; // the link's own power-up read-back may have read already
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (!Asked(request))
            return QMessageBox::Ok;
        ++offers;
        readsBeforeOffer = processorModel.ReadAllRequests();
        processor.SetFault(sim::ProcessorSimulator::Fault::None);
        return QMessageBox::Yes;
    });
    ChangeLost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers == 1; }, 10000));
    // Yes reads the processor back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() > readsBeforeOffer; }, 10000));
    EXPECT_EQ(offers, 1);
}

// The processor falls silent during the read-back that the link's coming up
// started: the read's questions are given up, and the watchdog then finds
// the link lost. One box: the read was cut; nothing the operator changed
// went unconfirmed.
TEST_F(GivenUpFrames, QuestionsLostWithTheLinkBringTheLinkLostBoxAlone)
{
    ASSERT_TRUE(window->Sync().ReadBack().WaitingForDeviceInfo() || window->Sync().ReadBack().Reading());
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    messages.clear();
    ASSERT_TRUE(GiveUpHandled());
    EXPECT_TRUE(window->IsConnected()); // the watchdog has not found it silent yet

    window->OnTimer(MainTimerIds::kTimerWatchdog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_LINK_LOST_READ"));
}

// The link goes down while the offer is open: its Yes reads nothing and is
// not refused ("System is not Connection"); the link's return reads it back.
TEST_F(GivenUpFrames, AnOfferAnsweredAfterTheLinkWentDownDoesNothing)
{
    ASSERT_TRUE(ReadBackDone(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    int offers = 0;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (!Asked(request))
            return QMessageBox::Ok;
        ++offers;
        window->OnTimer(MainTimerIds::kTimerWatchdog); // silent past the watchdog meanwhile
        return QMessageBox::Yes;
    });
    messages.clear();
    ChangeLost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers == 1; }, 10000));
    ASSERT_TRUE(GiveUpHandled());
    EXPECT_FALSE(window->IsConnected());
    for (const MessageRequest &m : messages)
        EXPECT_TRUE(Asked(m)) << m.text.toStdString();
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
    EXPECT_FALSE(window->Sync().ReadBack().WaitingForDeviceInfo() || window->Sync().ReadBack().Reading());
}

// The small wall with a layer on its first screen, for the operator to move.
struct GivenUpFramesOfALayer : GivenUpFrames {
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState wall = sim::SmallWallState();
        sim::SimLayer &layer = wall.layers[0];
        layer.on = 1;
        layer.source = 0x1800;
        layer.left = 400;
        layer.top = 300;
        layer.width = 640;
        layer.height = 480;
        StartLinkedWindow(wall, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 300; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }
};

// A layer moved, then Download Data, while the processor falls silent: both
// are given up. Yes to the lost-changes offer reads nothing while the
// download waits (its own end tells of it), and each event brings one box.
TEST_F(GivenUpFramesOfALayer, YesToTheOfferReadsNothingWhileADownloadWaits)
{
    ASSERT_TRUE(FirstReadBackEnded());
    ASSERT_TRUE(showWholeWindow());
    WriteBackSequence &download = window->Sync().WriteBack();
    download.SetExchangeAnswerMs(600000);
    // The pause after a read's 0x0250 ends when the test fires it.
    ReadBackTiming timing;
    timing.deviceInfoWaitMs = 600000;
    timing.powerUpPollMs = kQuickProtocolWaitMs;
    window->Sync().ReadBack().SetTiming(timing);
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
    ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvasDlg->ViewMode() == CPaintDlg::kViewOutputs; }));
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    LayerListOf(window->WorkArea())->ChooseRow(0);
    const int left = services->layers().FindLayer(0)->HS;
    QTest::keyPress(canvasDlg, Qt::Key_Right);
    QTest::keyRelease(canvasDlg, Qt::Key_Right);
    ASSERT_EQ(services->layers().FindLayer(0)->HS, left + 1);
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    ASSERT_TRUE(download.Writing());
    messages.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 20000));
    ASSERT_TRUE(GiveUpHandled());
    const ReadBackSequence &read = window->Sync().ReadBack();
    // Who may read is decided as the read begins, after the pause that
    // follows its 0x0250: the download still waits then, so nothing is read.
    QtSyncTimers &timers = window->Sync().Timers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.isActive(ReadBackSequence::kTimerAfterDeviceInfo); }, 10000));
    ASSERT_TRUE(timers.fire(ReadBackSequence::kTimerAfterDeviceInfo));
    EXPECT_FALSE(read.InItsPause() || read.Reading());
    ASSERT_TRUE(download.Writing());

    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.isActive(WriteBackSequence::kTimerExchangeAnswer); }, 20000));
    ASSERT_TRUE(timers.fire(WriteBackSequence::kTimerExchangeAnswer));
    QCoreApplication::processEvents();
    QStringList shown;
    for (const MessageRequest &m : messages)
        shown << m.text;
    EXPECT_EQ(shown, (QStringList{MainWindowTexts::SendsNotConfirmed(), MainWindowTexts::NoAnswer()}));
    EXPECT_FALSE(read.InItsPause() || read.Reading());
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
}

// A second change lost while the lamp is up, and one lost after the link
// fell silent and came back: each loss brings its own box.
TEST_F(GivenUpFrames, EachLossIsToldAlsoAfterTheLinkCameBack)
{
    ASSERT_TRUE(FirstReadBackEnded());
    int offers = 0;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        offers += Asked(request) ? 1 : 0;
        return QMessageBox::No;
    });
    for (int loss = 1; loss <= 2; ++loss) {
        ChangeLost();
        ASSERT_TRUE(QTest::qWaitFor([&] { return offers == loss; }, 10000)) << "loss " << loss;
    }

    // Silent past the watchdog, then back: its state is read again.
    window->OnTimer(MainTimerIds::kTimerWatchdog);
    ASSERT_FALSE(window->IsConnected());
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    BringLinkUp();
    ASSERT_TRUE(ReadBackDone(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    ChangeLost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offers == 3; }, 10000));
    EXPECT_EQ(processorModel.ReadAllRequests(), 2); // each No read nothing
}

// A change lost while the lamp is off is told at once, with no read offered
// (none could be made): its state is read back when it answers again, and
// that read replaces nothing the operator was not told of.
TEST_F(GivenUpFrames, AChangeLostWhileTheLampIsOffIsToldBeforeItsReturnReadsItBack)
{
    ASSERT_TRUE(FirstReadBackEnded());
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    ChangeLost();
    ASSERT_TRUE(GiveUpHandled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
    EXPECT_EQ(messages[0].text, MainWindowTexts::ChangesLostUnanswered());
    EXPECT_EQ(messages[0].buttons, QMessageBox::Ok);

    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    BringLinkUp();
    ASSERT_TRUE(ReadBackDone(2));
    EXPECT_EQ(messages.size(), 1u);
}

// Configuration > Download Data, and the processor falls silent after the
// first package: the download's packages are given up, and the download
// tells its cut itself. One box, the download's.
TEST_F(GivenUpFrames, ADownloadCutByTheSilenceBringsItsOwnBoxAlone)
{
    ASSERT_TRUE(showWholeWindow());
    ASSERT_TRUE(FirstReadBackEnded());
    auto packages = std::make_shared<std::atomic<int>>(0);
    processor.SetPackageResponder([this, packages](std::span<const std::uint8_t, LargePackage::kSize> package) {
        if (++*packages == 1)
            return processorModel.OnScenePackage(package);
        processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
        return std::vector<sim::Answer>{};
    });
    messages.clear();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    ASSERT_TRUE(GiveUpHandled());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer); }, 20000));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    window->Sync().Timers().fire(WriteBackSequence::kTimerExchangeAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_WRITE_NO_ANSWER"));
}
