// A report of the processor that is on its way when the operator closes the
// link (Connection > Network > Disconnect, Connection > COM Connection >
// Disconnect, the work area's connect button let go), on the real main
// window and the simulated processor: whether it already waits for the
// window thread or only arrives afterwards (over the UDP channel the TCP
// link's close leaves running), it neither lights the link lamp nor counts
// as the processor's state. The next opening takes the same report. So too
// when the operator connects the network link in a serial line's place: what
// the line brought is not the network link's.
#include "ChosenLinkFixture.h"

#include "device/link/QueuedCallback.h"
#include "device/protocol/ReplyDecoder.h"
#include "shell/StatusArea.h"

#include <atomic>
#include <chrono>

namespace slate {
namespace {

using testing_support::ChosenLink;
using testing_support::ChosenLinkFixture;

enum class Lands {
    QueuedBeforeTheClose, // received, waiting for the window thread as the close is clicked
    AfterTheClose,        // sent by the processor once the link is closed
    QueuedBeforeANetworkConnect, // as QueuedBeforeTheClose, the line replaced by the network link
};

std::string LandsName(Lands lands)
{
    switch (lands) {
    case Lands::QueuedBeforeTheClose: return "QueuedBeforeTheClose";
    case Lands::AfterTheClose: return "AfterTheClose";
    case Lands::QueuedBeforeANetworkConnect: return "QueuedBeforeANetworkConnect";
    }
    return {};
}

struct LateReportCase {
    ChosenLink link;
    Lands lands;
};

// A temperature report with the alarm bit set: shown on the status area when
// it is taken.
sim::Answer TemperatureAlarm()
{
    auto params = CommandFrame::blankParams();
    std::fill(params.begin(), params.begin() + 6, 0);
    params[2] = 1;
    const auto frame = CommandFrame::build(RPL_TEMPERATURE, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

struct ReportAfterOperatorClose : ChosenLinkFixture, ::testing::WithParamInterface<LateReportCase> {
    // Temperature reports the link has decoded, on its own threads.
    std::atomic<int> temperaturesDecoded{0};
    int lampRises = 0;

    void SetUp() override
    {
        ChosenLinkFixture::SetUp();
        chosen = GetParam().link;
        Start(sim::SmallWallState(), [this](LinkSettings &s) {
            s.decoder = [this](const CommandFrame &frame) {
                if (frame.id() == RPL_TEMPERATURE)
                    ++temperaturesDecoded;
                return DecodeReply(frame);
            };
        });
        ASSERT_FALSE(HasFatalFailure());
        ConnectAndRead();
        ASSERT_FALSE(HasFatalFailure());
        QObject::connect(window.get(), &COrrin_SlateDlg::linkIndicatorChanged, window.get(), [this](bool up) {
            if (up)
                ++lampRises;
        });
    }

    // The processor sends the report on the chosen link's command line; it
    // returns once the link has received it and handed it to the window
    // thread, without letting that thread run meanwhile.
    bool SendReport()
    {
        const int decoded = temperaturesDecoded.load();
        const std::size_t waiting = RepliesWaiting(*window);
        if (chosen == ChosenLink::Serial)
            line.Send(TemperatureAlarm());
        else
            processor.SendTo(TemperatureAlarm(), processor.Datagrams().back().from);
        return sim::ProcessorSimulator::WaitFor(
            [&] { return temperaturesDecoded.load() > decoded && RepliesWaiting(*window) > waiting; },
            std::chrono::seconds(10));
    }

    // The chosen link's close, as Disconnect does it, with `justBefore` run
    // right before the click that closes.
    void CloseWith(const std::function<void()> &justBefore)
    {
        if (GetParam().lands == Lands::QueuedBeforeANetworkConnect) {
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kNetwork)));
            CNetWorkDlg *dialog = window->NetworkDlg();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
            qobject_cast<QLineEdit *>(dialog->control(CNetWorkDlg::kEditDestIp))->setText(QStringLiteral("127.0.0.2"));
            justBefore();
            ASSERT_TRUE(test::ClickAsOperator(dialog->control(CNetWorkDlg::kButtonConnect)));
            ASSERT_FALSE(services->link().IsSerialOpen());
            return;
        }
        if (chosen == ChosenLink::Serial) {
            testing_support::WhenModal<CComDlg>([&](CComDlg &dialog) {
                justBefore();
                test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect));
            });
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
            ASSERT_FALSE(services->link().IsSerialOpen());
            return;
        }
        QWidget *button = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
        if (chosen == ChosenLink::Network) {
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kNetwork)));
            CNetWorkDlg *dialog = window->NetworkDlg();
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
            button = dialog->control(CNetWorkDlg::kButtonDisconnect);
        }
        justBefore();
        ASSERT_TRUE(test::ClickAsOperator(button));
        ASSERT_FALSE(services->link().IsConnected());
    }
};

TEST_P(ReportAfterOperatorClose, NeitherLightsTheLampNorCountsAsTheProcessorsState)
{
    ASSERT_TRUE(PostedWorkDone());
    ASSERT_TRUE(window->Status().IsTemperatureOk());
    const Lands lands = GetParam().lands;
    const bool queued = lands != Lands::AfterTheClose;
    bool sent = false;
    int risesBefore = 0;
    CloseWith([&] {
        if (queued)
            sent = SendReport();
        risesBefore = lampRises;
    });
    ASSERT_FALSE(HasFatalFailure());
    if (!queued)
        sent = SendReport();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(PostedWorkDone());
    if (lands == Lands::QueuedBeforeANetworkConnect) {
        EXPECT_TRUE(window->Status().IsTemperatureOk()) << "the replaced line's report was taken";
        EXPECT_EQ(services->link().GetLinkType(), CFXSocket::Network);
        EXPECT_TRUE(services->link().IsConnected());
        return;
    }

    EXPECT_EQ(lampRises, risesBefore) << "the lamp lit after the close";
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(window->Status().IsTemperatureOk()) << "a closed link's report was taken";
    EXPECT_FALSE(services->link().IsConnected());

    // Opened again: the processor's reports count from the opening on.
    const int reads = processorModel.ReadAllRequests();
    Connect();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(FirstReadBackEnded(reads + 1));
    ASSERT_TRUE(SendReport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Status().IsTemperatureOk(); }, 5000));
    EXPECT_TRUE(window->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    EveryLink, ReportAfterOperatorClose,
    ::testing::Values(LateReportCase{ChosenLink::Network, Lands::QueuedBeforeTheClose},
                      LateReportCase{ChosenLink::Serial, Lands::QueuedBeforeTheClose},
                      LateReportCase{ChosenLink::Tcp, Lands::QueuedBeforeTheClose},
                      LateReportCase{ChosenLink::Tcp, Lands::AfterTheClose},
                      LateReportCase{ChosenLink::Serial, Lands::QueuedBeforeANetworkConnect}),
    [](const ::testing::TestParamInfo<LateReportCase> &info) {
        return testing_support::ChosenLinkName(info.param.link) + LandsName(info.param.lands);
    });

} // namespace
} // namespace slate
