// Busy displays that wait for the processor's answer, in the real main
// window against the simulated processor: each ends with a message when the
// answer does not come within its time-out, and at once when the link goes.
#include "support/CanvasClicks.h"
#include "CutDownloadSupport.h"
#include "LinkedWindowFixture.h"

#include "device/files/LanguageFile.h"
#include "device/protocol/CommandIds.h"
#include "shell/MainWindowTexts.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorState.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <algorithm>

using namespace slate;
using namespace slate::testing_support;

namespace {

// The window shown, linked, its first read-back over: where the operator starts.
struct ShownLinkedWindow : LinkedWindowFixture {
    // What the processor holds at the start.
    sim::ProcessorState wall = sim::SmallWallState();

    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(wall);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(showWholeWindow());
        BringLinkUp();
        ASSERT_TRUE(FirstReadBackEnded());
    }
};

struct OutputSettingsUnanswered : ShownLinkedWindow {
    void SetUp() override
    {
        ShownLinkedWindow::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // A processor that takes the download but never confirms its end.
        Withhold(CMD_DATA_EXCHANGE, [](const CommandFrame &f) { return f.params()[0] == 1; });
    }

    // "Download Output Settings" from a screen's menu, as the operator chooses it.
    void DownloadFromTheScreensMenu()
    {
        ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->WorkArea()->PaintDlg()->ViewMode() == CPaintDlg::kViewOutputs; }));
        ASSERT_TRUE(RunCanvasCommand(*window, [](const CCell *cell) { return cell && cell->isScreen(); },
                                     CPaintDlg::kCmdDownloadOutputSettings));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Busy().IsShown(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.OutputDownloadsEnded() == 1; }, 10000));
        EXPECT_FALSE(test::TakesInput(window.get()));
    }
};

TEST_F(OutputSettingsUnanswered, TheBusyDisplayEndsWithAMessageAtItsTimeOut)
{
    DownloadFromTheScreensMenu();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer); }, 5000));
    messages.clear();
    window->Sync().Timers().fire(WriteBackSequence::kTimerExchangeAnswer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_FALSE(window->Busy().IsShown());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("The processor did not answer."));
}

// Silent past the watchdog while the display waits: the lamp goes down and
// the wait ends with it, at once.
TEST_F(OutputSettingsUnanswered, AProcessorFallenSilentEndsTheWaitWithTheLink)
{
    DownloadFromTheScreensMenu();
    ASSERT_FALSE(HasFatalFailure());
    messages.clear();
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_FALSE(window->Sync().WriteBack().Writing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_LINK_LOST_WRITE"));
}

// "Open Preset..." reads the processor's reports of the recalled preset; a
// processor fallen silent ends the read at once, and the layout stays.
TEST_F(ShownLinkedWindow, AnOpenPresetWaitEndsWithTheLink)
{
    Withhold(CMD_PRESET, [](const CommandFrame &) { return true; });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kLoadPresetFirst + 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Busy().IsShown(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetCommands().size() == 1; }, 10000));
    EXPECT_FALSE(test::TakesInput(window.get()));
    messages.clear();
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }));
    EXPECT_FALSE(window->Busy().IsShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_LINK_LOST_READ"));
    EXPECT_EQ(window->Sync().Layout().source(), ShownLayout::Source::ReadWhole);
}

// On a network link the download is cut by the processor's silence: its
// answer is overdue, then the watchdog finds it gone. When it answers again,
// its first state report would read it back; the layout stays and the
// operator is asked first (here: later).
struct SilenceCutsTheDownload : ShownLinkedWindow {
    SilenceCutsTheDownload()
    {
        std::string error;
        auto rich = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        EXPECT_TRUE(rich) << error;
        if (rich)
            wall = *rich;
    }
    int OpenLayers() const
    {
        const auto records = services->layers().records();
        return int(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }));
    }
};

TEST_F(SilenceCutsTheDownload, TheProcessorsReturnAsksBeforeReadingIt)
{
    const int layout = OpenLayers();
    ASSERT_EQ(layout, 40);
    ASSERT_TRUE(DownloadCutAfterTheScreens(*window, processor, processorModel));
    ASSERT_TRUE(window->Sync().Timers().isActive(WriteBackSequence::kTimerExchangeAnswer));
    messages.clear();
    window->Sync().Timers().fire(WriteBackSequence::kTimerExchangeAnswer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_WRITE_NO_ANSWER"));
    ProcessorFallsSilent();
    ASSERT_FALSE(HasFatalFailure());

    const QString question = MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened);
    int asked = 0;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.text != question)
            return QMessageBox::Ok;
        ++asked;
        EXPECT_EQ(OpenLayers(), layout);
        return QMessageBox::Cancel;
    });
    // It answers again: the lamp lights, and its state is asked and reported.
    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    BringLinkUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000));
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(processorModel.ReadAllRequests(), 1);
    EXPECT_EQ(OpenLayers(), layout);
}

} // namespace
