// Connection > Network > Disconnect, Connection > COM Connection >
// Disconnect and the work area's connect button let go (the TCP link
// closed, which takes the link down), chosen while the processor's state is
// being written or read, on the real main window and the simulated
// processor: on every link each wait ends at once and nothing is told; the
// layout shown stays; a download it cut is remembered, and the next Connect
// asks about it. A serial port's close drops what the line has not carried
// yet.
#include "ChosenLinkFixture.h"
#include "CutDownloadSupport.h"

#include "device/protocol/LargePackage.h"
#include "shell/MainWindowTexts.h"
#include "sim/procsim/ProcessorState.h"

namespace slate {
namespace {

using testing_support::ChosenLink;
using testing_support::ChosenLinkFixture;

enum class Waiting {
    DownloadsExchange, // Download Data, the processor silent after the screens
    ReadsPause,        // Upload Data, in the pause after 0x0250 before the read
};

struct DisconnectCase {
    ChosenLink link;
    Waiting waiting;
};

struct OperatorDisconnect : ChosenLinkFixture, ::testing::WithParamInterface<DisconnectCase> {
    void SetUp() override
    {
        ChosenLinkFixture::SetUp();
        chosen = GetParam().link;
        Start(sim::SmallWallState());
        ASSERT_FALSE(HasFatalFailure());
        ConnectAndRead();
    }
};

TEST_P(OperatorDisconnect, EndsTheWaitAtOnceTellsNothingAndTheNextConnectAsksAboutACut)
{
    const bool download = GetParam().waiting == Waiting::DownloadsExchange;
    const int shown = OpenLayersShown();
    ReadBackSequence &read = window->Sync().ReadBack();
    if (download) {
        ASSERT_TRUE(testing_support::DownloadCutAfterTheScreens(*window, processor, processorModel));
        ASSERT_TRUE(window->Sync().WriteBack().Writing());
    } else {
        // The pause outlasts the test; the processor holds another wall by now.
        ReadBackTiming paused = quickTiming;
        paused.deviceInfoWaitMs = 600000;
        read.SetTiming(paused);
        sim::ProcessorState later = processorModel.State();
        for (sim::SimLayer &layer : later.layers)
            layer.on = 0;
        processorModel.SetState(later);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.InItsPause(); }, 10000));
    }
    messages.clear();

    Disconnect();
    ASSERT_FALSE(HasFatalFailure());
    // The link's report of its close ends what waited on it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return download ? !window->Sync().WriteBack().Writing() : !read.InItsPause(); }, 5000));
    ASSERT_TRUE(PostedWorkDone());
    EXPECT_EQ(Told().join(u'\n').toStdString(), "");
    EXPECT_FALSE(read.Reading());
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(test::TakesInput(window.get()));
    EXPECT_FALSE(services->link().IsConnected());
    EXPECT_FALSE(window->IsConnected());
    EXPECT_EQ(OpenLayersShown(), shown);
    EXPECT_EQ(window->Sync().Layout().CutPending(), download);

    // Connected again (the TCP link's row by the network dialog): the
    // opening reads the processor, after asking about the cut download
    // (Cancel: later).
    processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return processorModel.OnScenePackage(package);
    });
    read.SetTiming(quickTiming);
    SetMessageResponder([this](const MessageRequest &request) {
        messages.push_back(request);
        return request.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    const int reads = processorModel.ReadAllRequests();
    Connect();
    ASSERT_FALSE(HasFatalFailure());
    if (download) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 10000));
        EXPECT_EQ(Told().join(u'\n').toStdString(),
                  MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened).toStdString());
        EXPECT_TRUE(window->Sync().Layout().CutPending());
        EXPECT_EQ(OpenLayersShown(), shown);
    } else {
        ASSERT_TRUE(FirstReadBackEnded(reads + 1));
        EXPECT_EQ(Told().join(u'\n').toStdString(), "");
        EXPECT_EQ(OpenLayersShown(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLink, OperatorDisconnect,
    ::testing::Values(DisconnectCase{ChosenLink::Network, Waiting::DownloadsExchange},
                      DisconnectCase{ChosenLink::Network, Waiting::ReadsPause},
                      DisconnectCase{ChosenLink::Serial, Waiting::DownloadsExchange},
                      DisconnectCase{ChosenLink::Serial, Waiting::ReadsPause},
                      DisconnectCase{ChosenLink::Tcp, Waiting::DownloadsExchange},
                      DisconnectCase{ChosenLink::Tcp, Waiting::ReadsPause}),
    [](const ::testing::TestParamInfo<DisconnectCase> &info) {
        return testing_support::ChosenLinkName(info.param.link)
               + (info.param.waiting == Waiting::DownloadsExchange ? "DownloadsExchange" : "ReadsPause");
    });

// COM Disconnect while a package of the download is on a line at 2400 baud
// (it takes almost six seconds there): what the line has not carried yet
// never reaches the processor.
struct SlowLineDisconnect : ChosenLinkFixture {
    void SetUp() override
    {
        ChosenLinkFixture::SetUp();
        chosen = ChosenLink::Serial;
        baud = 2400;
        // The answers come at once: the read the connection begins is not
        // what this is about.
        line.PaceAtLineRate(true, false);
        Start(sim::SmallWallState());
        ASSERT_FALSE(HasFatalFailure());
        Connect();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(FirstReadBackEnded());
    }
};

TEST_F(SlowLineDisconnect, DropsWhatTheLineHasNotCarried)
{
    const int flushes = line.OutputFlushes();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
    // The first table's package has left the port and is on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.BytesOnTheLine() >= LargePackage::kSize; }, 20000));
    messages.clear();

    Disconnect();
    ASSERT_FALSE(HasFatalFailure());
    // The port's close drops it, or the line brings it whole to the processor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line.OutputFlushes() > flushes || !line.Packages().empty(); }, 15000));
    EXPECT_TRUE(line.Packages().empty()) << "the package reached the processor after the Disconnect";
    EXPECT_EQ(line.BytesOnTheLine(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Sync().WriteBack().Writing(); }, 5000));
    ASSERT_TRUE(PostedWorkDone());
    EXPECT_EQ(Told().join(u'\n').toStdString(), "");
}

} // namespace
} // namespace slate
