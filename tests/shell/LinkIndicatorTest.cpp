#include "ShellFixture.h"

#include "shell/BusyDisplay.h"
#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/link/IocpPool.h"
#include "device/protocol/ReplyIds.h"
#include "shell/CConnectionDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/LinkHandlers.h"
#include "shell/StatusArea.h"
#include "shell/StatusHandlers.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimTcpSide.h"
#include "support/Eventually.h"
#include "support/OperatorClicks.h"
#include "workarea/COPInfoDlg.h"

#include <QProperty>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;

namespace {

sim::Answer Frame(std::uint16_t id, std::initializer_list<std::uint8_t> first)
{
    auto params = CommandFrame::blankParams();
    std::copy(first.begin(), first.end(), params.begin());
    const auto frame = CommandFrame::build(id, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

// The device-state reply: byte 0 background loading, 2 powered up, 18 the state.
sim::Answer DeviceState(std::uint8_t state, std::uint8_t poweredUp = 1)
{
    auto params = CommandFrame::blankParams();
    std::fill(params.begin(), params.begin() + 19, 0);
    params[2] = poweredUp;
    params[18] = state;
    const auto frame = CommandFrame::build(RPL_DEVICE_STATE, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

// A period no other timer has, so the busy display's guard can be found and
// its restarts counted, instead of racing a short time-out with real waits.
constexpr int kGuardMs = 654321;

QTimer *GuardTimer(COrrin_SlateDlg &window)
{
    for (QTimer *t : window.findChildren<QTimer *>())
        if (t->interval() == kGuardMs)
            return t;
    return nullptr;
}

// Counts the starts of a timer, a restart of a running one included, as they
// happen: no time has to pass to tell a restarted time-out from an aging one.
class StartCount {
public:
    explicit StartCount(QTimer *timer)
        : m_notifier(timer->bindableActive().addNotifier([this, timer] { m_starts += timer->isActive() ? 1 : 0; }))
    {
    }
    int starts() const { return m_starts; }

private:
    int m_starts = 0;
    QPropertyNotifier m_notifier;
};

struct WatchdogTest : ShellFixture {
    void configure(COrrin_SlateDlg &w) override
    {
        w.SetTimerPeriod(COrrin_SlateDlg::kTimerWatchdog, 80);
        w.SetTimerPeriod(COrrin_SlateDlg::kTimerBusyGuard, 150);
    }
};

TEST_F(WatchdogTest, BusyDisplayEndsWithAMessageWhenTheProcessorStopsAnswering)
{
    prepare();
    startWindow();
    // The link stays up meanwhile: its loss would end the display first.
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerWatchdog, kGuardMs);
    window->LinkReplies().OnLinkState(LinkState{true});
    DeviceStateReply busy;
    busy.deviceState = 1;
    window->StatusReplies().OnReplyDeviceState(busy);
    ASSERT_FALSE(test::TakesInput(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(window.get()); }, 2000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The processor did not answer.");
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
}

TEST_F(WatchdogTest, EachReplyOfTheBusyProcessorStartsTheTimeOutAgain)
{
    prepare();
    startWindow();
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerBusyGuard, kGuardMs);
    window->LinkReplies().OnLinkState(LinkState{true});
    DeviceStateReply busy;
    busy.deviceState = 1;
    window->StatusReplies().OnReplyDeviceState(busy);
    QTimer *guard = GuardTimer(*window);
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->isActive());
    const StartCount guardStarts(guard);
    for (int i = 0; i < 3; ++i) {
        const int before = guardStarts.starts();
        window->StatusReplies().OnReplyDeviceState(busy);
        EXPECT_GT(guardStarts.starts(), before) << "reply " << i;
        EXPECT_TRUE(guard->isActive()) << "reply " << i;
    }
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_TRUE(messages.empty());
    DeviceStateReply ready;
    window->StatusReplies().OnReplyDeviceState(ready);
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
    EXPECT_FALSE(guard->isActive());
    EXPECT_TRUE(messages.empty());
}

// Open preset, the end of an output-settings exchange, a matrix job: the
// processor keeps answering the poll as ready but never sends what the
// display waits for. Those polls must not keep it.
TEST_F(WatchdogTest, ReadyReportsDoNotKeepADisplayTheProcessorNeverEnds)
{
    prepare();
    startWindow();
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerBusyGuard, kGuardMs);
    window->LinkReplies().OnLinkState(LinkState{true});
    DeviceStateReply ready;
    window->StatusReplies().OnReplyDeviceState(ready);
    window->Busy().Show(BusyWait::MatrixAutoConfiguration, QStringLiteral("configuring"));
    QTimer *guard = GuardTimer(*window);
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->isActive());
    const StartCount guardStarts(guard);
    for (int i = 0; i < 2; ++i)
        window->StatusReplies().OnReplyDeviceState(ready);
    EXPECT_EQ(guardStarts.starts(), 0);
    EXPECT_TRUE(guard->isActive());
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_TRUE(messages.empty());
}

TEST_F(WatchdogTest, ADisplayThatWaitsForNoProcessorIsNotEndedByTheTimeOut)
{
    prepare();
    startWindow();
    // An Ethernet board's operation has its own time-out: the display
    // stays past the guard's.
    window->Busy().Show(BusyWait::EthernetBoards, QStringLiteral("waiting"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProgressDlg()->isVisible(); }, 1000));
    slate::test::RunTimersDueWithin(150); // the guard's time-out has fired
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_TRUE(messages.empty());
    window->Busy().End(BusyWait::EthernetBoards);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ProgressDlg()->isVisible(); }, 1000));
}

// A processor that answered and fell silent is shown gone on every link: a
// serial port stays open when its cable is pulled.
TEST_F(WatchdogTest, SilentLinkShowsDownAndTheNextReplyShowsUp)
{
    prepare();
    startWindow();
    for (const auto type : {CFXSocket::Network, CFXSocket::Serial}) {
        SCOPED_TRACE(type);
        services->link().SetLinkType(type);
        window->ReArmWatchdog();
        ASSERT_TRUE(window->IsConnected());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 2000));
        EXPECT_FALSE(window->ConnectionDlg()->isHidden());
        EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerDevicePoll));
        EXPECT_TRUE(window->IsTimerActive(COrrin_SlateDlg::kTimerWatchdog)); // keeps watching

        window->StatusReplies().OnReplyTemperature(TemperatureReply{});
        EXPECT_TRUE(window->IsConnected());
        EXPECT_TRUE(window->ConnectionDlg()->isHidden());
    }
}

TEST_F(WatchdogTest, StatusRepliesSetTheLampsAndPictures)
{
    prepare();
    startWindow();
    window->StatusReplies().OnReplyDeviceStatus(DeviceStatusReply{255, 0x10, 0, 0});
    EXPECT_FALSE(window->Status().IsElectricalOk());
    EXPECT_TRUE(window->Status().IsElectricalTimerActive());
    window->StatusReplies().OnReplyDeviceStatus(DeviceStatusReply{0, 0x10, 0, 0});
    EXPECT_TRUE(window->Status().IsElectricalOk());

    TemperatureReply hot;
    hot.alarmBits = 1;
    hot.temperature1 = 71;
    window->StatusReplies().OnReplyTemperature(hot);
    EXPECT_FALSE(window->Status().IsTemperatureOk());
    EXPECT_EQ(window->StatusReplies().LastTemperature()->temperature1, 71);
    window->StatusReplies().OnReplyTemperature(TemperatureReply{});
    EXPECT_TRUE(window->Status().IsTemperatureOk());
}

TEST_F(WatchdogTest, DeviceStateStartsOneReadBackAndShowsTheBusyProcessor)
{
    prepare();
    startWindow();
    int readBacks = 0;
    QObject::connect(window.get(), &COrrin_SlateDlg::readBackRequested, [&] { ++readBacks; });

    window->LinkReplies().OnLinkState(LinkState{true});
    EXPECT_EQ(window->StatusReplies().DeviceState(), 6);
    DeviceStateReply ready;
    window->StatusReplies().OnReplyDeviceState(ready);
    window->StatusReplies().OnReplyDeviceState(ready);
    EXPECT_EQ(readBacks, 1);

    // 6 -> 1 -> 0: busy display shown at 1, ended at 0, no read-back.
    window->LinkReplies().OnLinkState(LinkState{true});
    DeviceStateReply busy;
    busy.deviceState = 1;
    window->StatusReplies().OnReplyDeviceState(busy);
    EXPECT_FALSE(test::TakesInput(window.get()));
    window->StatusReplies().OnReplyDeviceState(ready);
    EXPECT_TRUE(test::TakesInput(window.get()));
    EXPECT_EQ(readBacks, 1);

    // Serial link: the device state starts nothing.
    services->link().SetLinkType(CFXSocket::Serial);
    window->LinkReplies().OnLinkState(LinkState{true});
    window->StatusReplies().OnReplyDeviceState(ready);
    EXPECT_EQ(readBacks, 1);
}

// The link against the simulator on loopback: the link comes up, the
// device-state poll runs every 2 s, and replies reach the status area on the
// window thread.
struct LinkOnLoopback : ShellFixture {
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    std::atomic<int> handlersOffThread{0};

    void SetUp() override
    {
        ShellFixture::SetUp();
        processor.SetResponder(CMD_GET_DEVICE_STATE, [](const CommandFrame &, const sim::SimState &) {
            return std::vector<sim::Answer>{DeviceState(0)};
        });
        // Its acknowledgements carry the same device state: powered up.
        sim::SimState state = processor.State();
        state.deviceState[2] = 1;
        processor.SetState(state);
        ASSERT_TRUE(processor.Start());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        processor.Stop();
    }

    void connectLink()
    {
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        prepare();
        startWindow(s);
        QObject::connect(window.get(), &COrrin_SlateDlg::linkIndicatorChanged, window.get(), [this](bool) {
            if (QThread::currentThread() != window->thread())
                ++handlersOffThread;
        }, Qt::DirectConnection);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    // The window started with the processor's TCP side `tcp` listening: its
    // link set to reach it, not yet opened.
    void StartWithTcp(sim::SimTcpSide &tcp)
    {
        ASSERT_TRUE(tcp.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.tcpPort = tcp.Port();
        prepare();
        startWindow(s);
    }

    // The window shown, its link's peer the simulator: the connect button is
    // the operator's next step.
    void ShowWithTcp(sim::SimTcpSide &tcp)
    {
        ASSERT_NO_FATAL_FAILURE(StartWithTcp(tcp));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        services->link().SetPeerIp(QStringLiteral("127.0.0.2"));
    }

    std::vector<sim::ProcessorSimulator::Clock::time_point> polls() const
    {
        std::vector<sim::ProcessorSimulator::Clock::time_point> at;
        for (const auto &d : processor.Datagrams())
            if (auto f = CommandFrame::parse(d.bytes); f && f->id() == CMD_GET_DEVICE_STATE)
                at.push_back(d.at);
        return at;
    }
};

TEST_F(LinkOnLoopback, LinkUpPollsDeviceStateEveryTwoSecondsAndRepliesReachTheStatusArea)
{
    int readBacks = 0;
    connectLink();
    QObject::connect(window.get(), &COrrin_SlateDlg::readBackRequested, [&] { ++readBacks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 3000));
    EXPECT_TRUE(window->IsTimerActive(COrrin_SlateDlg::kTimerDevicePoll));

    EXPECT_EQ(window->TimerPeriod(COrrin_SlateDlg::kTimerDevicePoll), 2000);

    // The polls repeat on that timer. Only the lower bound of their spacing is
    // asserted: a loaded machine delivers them late, never early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls().size() >= 3; }, 20000));
    const auto at = polls();
    EXPECT_GE(at[2] - at[1], 1800ms);
    EXPECT_EQ(window->StatusReplies().DeviceState(), 0);
    EXPECT_EQ(readBacks, 1); // state 0 right after link-up, once
    EXPECT_TRUE(window->StatusReplies().IsPoweredUp());

    processor.SendTo(Frame(RPL_TEMPERATURE, {40, 41, 0x01, 42, 43, 1}), asio::ip::udp::endpoint(
                                                                          asio::ip::make_address("127.0.0.1"),
                                                                          services->link().CommandChannel()
                                                                              .LocalPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Status().IsTemperatureOk(); }, 3000));
    EXPECT_EQ(window->StatusReplies().LastTemperature()->temperature1, 40);
    EXPECT_EQ(handlersOffThread.load(), 0);
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

// Bound is not answered: the lamp waits for the processor's first answer,
// which reads back once, not once per answer.
TEST_F(LinkOnLoopback, TheLampWaitsForTheProcessorsFirstAnswerAndOneReadBackFollows)
{
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    connectLink();
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerDevicePoll, 50); // before the queued link-up arms it
    int readBacks = 0;
    int lampUps = 0;
    QObject::connect(window.get(), &COrrin_SlateDlg::readBackRequested, [&] { ++readBacks; });
    QObject::connect(window.get(), &COrrin_SlateDlg::linkIndicatorChanged, [&](bool up) { lampUps += up ? 1 : 0; });

    ASSERT_TRUE(QTest::qWaitFor([&] { return polls().size() >= 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->IsConnected());
    EXPECT_EQ(readBacks, 0);

    processor.SetFault(sim::ProcessorSimulator::Fault::None);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    const std::size_t answered = polls().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls().size() >= answered + 5; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(readBacks, 1);
    EXPECT_EQ(lampUps, 1);
    EXPECT_TRUE(window->IsConnected());
}

// The work area's connect button opens the TCP link: connected is not
// answered either, until the processor's first reply on it.
TEST_F(LinkOnLoopback, OverTcpTheLampWaitsForTheProcessorsFirstReply)
{
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    ASSERT_NO_FATAL_FAILURE(StartWithTcp(tcp));
    services->link().SetPeerIp(QStringLiteral("127.0.0.2"));
    int readBacks = 0;
    QObject::connect(window.get(), &COrrin_SlateDlg::readBackRequested, [&] { ++readBacks; });

    CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
    ASSERT_TRUE(connect && connect->isVisibleTo(window.get()));
    QTest::mouseClick(connect, Qt::LeftButton);
    // Connected and its link-up handled (the device-state poll armed).
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return tcp.Accepted() == 1 && window->IsTimerActive(COrrin_SlateDlg::kTimerDevicePoll);
    }, 5000));
    EXPECT_FALSE(window->IsConnected());

    tcp.Send(DeviceState(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    EXPECT_EQ(readBacks, 1);
    EXPECT_TRUE(connect->GetChecked());

    // The processor closes: the link and the lamp go down.
    tcp.CloseConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 5000));
    EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerDevicePoll));
    tcp.Stop();
}

// The processor closes or resets the TCP link: the link is reported down,
// and the work area's connect button lets go with it.
TEST_F(LinkOnLoopback, TheConnectButtonLetsGoWhenTheProcessorDropsTheTcpLink)
{
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    ASSERT_NO_FATAL_FAILURE(ShowWithTcp(tcp));
    CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
    const struct {
        const char *name;
        std::function<void()> drop;
    } cases[] = {{"closed", [&] { tcp.CloseConnections(); }}, {"reset", [&] { tcp.ResetConnections(); }}};
    std::size_t accepted = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(connect->GetChecked());
        ASSERT_TRUE(test::ClickAsOperator(connect));
        ++accepted;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tcp.Accepted() == accepted && services->link().IsTcpConnected(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_TRUE(connect->GetChecked());

        c.drop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !services->link().IsTcpConnected(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !connect->GetChecked(); }, 5000));
    }
    tcp.Stop();
}

// The processor drops the TCP link before or after the opening's result
// reaches the window (the result held on its way, so each order is the one
// run): while the opening waits, a link-down leaves the button as the
// operator pressed it; the result then shows what is left of the link.
TEST_F(LinkOnLoopback, TheConnectButtonShowsTheLinkAsItIsWhenTheResultArrives)
{
    sim::SimTcpSide tcp{processor, "127.0.0.2", 0};
    ASSERT_NO_FATAL_FAILURE(ShowWithTcp(tcp));
    CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
    std::vector<std::function<void()>> results;
    window->SetTcpResultHold([&results](std::function<void()> show) { results.push_back(std::move(show)); });
    auto linkUpHandled = [&] { return window->IsTimerActive(COrrin_SlateDlg::kTimerDevicePoll); };

    const struct {
        const char *name;
        bool dropFirst;
    } cases[] = {{"dropped after the result", false}, {"dropped before the result", true}};
    std::size_t accepted = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        ASSERT_FALSE(connect->GetChecked());
        ASSERT_TRUE(test::ClickAsOperator(connect));
        ++accepted;
        // Connected, its link-up handled and its result held.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return tcp.Accepted() == accepted && linkUpHandled() && results.size() == 1; }, 5000));
        ASSERT_TRUE(services->link().IsTcpConnected());
        EXPECT_TRUE(connect->GetChecked()); // as the operator pressed it

        if (c.dropFirst) {
            tcp.CloseConnections();
            // The link-down handled while the opening still waits for its result.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !linkUpHandled(); }, 5000));
            ASSERT_FALSE(services->link().IsTcpConnected());
            EXPECT_TRUE(connect->GetChecked());
            results.front()();
            EXPECT_FALSE(connect->GetChecked());
        } else {
            results.front()();
            EXPECT_TRUE(connect->GetChecked());
            tcp.CloseConnections();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !linkUpHandled(); }, 5000));
            EXPECT_FALSE(connect->GetChecked());
        }
        EXPECT_EQ(results.size(), 1u);
    }
    tcp.Stop();
}

// The TCP link cannot be opened (no socket can be made: the worker pool has
// ended) while commands go over UDP and are answered: that link stays up,
// and the operator is told the TCP link was not opened.
TEST_F(LinkOnLoopback, ATcpLinkThatCannotBeOpenedLeavesTheUdpLinkUp)
{
    connectLink();
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerDevicePoll, 50); // before the queued link-up arms it
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    int lampDowns = 0;
    QObject::connect(window.get(), &COrrin_SlateDlg::linkIndicatorChanged, [&](bool up) { lampDowns += up ? 0 : 1; });
    services->ioPool().Stop();

    CGdipButton *connect = window->WorkArea()->Button(COPInfoDlg::kButtonConnect);
    ASSERT_TRUE(test::ClickAsOperator(connect));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 5000));
    EXPECT_TRUE(services->link().IsConnected());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_TCP_NOT_ACCEPTED")
                                    .arg(QStringLiteral("127.0.0.2"))
                                    .arg(services->link().Settings().tcpPort));
    EXPECT_FALSE(connect->GetChecked());
    // The processor's answers to the next polls keep the lamp up.
    const std::size_t polled = polls().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls().size() >= polled + 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(lampDowns, 0);
}

TEST_F(LinkOnLoopback, ShutdownWhileTheProcessorKeepsSending)
{
    connectLink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 3000));
    std::atomic<bool> sending{true};
    const auto to = asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"),
                                            services->link().CommandChannel().LocalPort());
    std::thread flood([&] {
        while (sending) {
            processor.SendTo(DeviceState(0), to);
            processor.SendTo(Frame(RPL_TEMPERATURE, {40, 41, 0, 42, 43, 1}), to);
            std::this_thread::sleep_for(1ms);
        }
    });
    QTest::qWait(100);
    EXPECT_TRUE(window->OnClose());
    QTest::qWait(100); // queued replies for the closed window are dropped harmlessly
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
    // The application's end, with replies still arriving: the window goes,
    // then the services.
    window.reset();
    stopServices();
    EXPECT_EQ(services, nullptr);
    sending = false;
    flood.join();
}

// Whatever way the window goes (here: destroyed without its orderly close),
// no reply reaches it afterwards; the link and its replies go on.
TEST_F(LinkOnLoopback, AWindowDestroyedWithoutItsCloseWhileTheProcessorKeepsSending)
{
    connectLink();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 3000));
    CFXSocket &link = services->link();
    ASSERT_TRUE(link.HasCallback(std::int16_t(RPL_TEMPERATURE)));
    std::atomic<bool> sending{true};
    std::atomic<int> sent{0};
    const auto to = asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), link.CommandChannel().LocalPort());
    std::thread flood([&] {
        while (sending) {
            processor.SendTo(DeviceState(0), to);
            processor.SendTo(Frame(RPL_TEMPERATURE, {40, 41, 0, 42, 43, 1}), to);
            ++sent;
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.load() > 20; }, 3000));
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
    window.reset(); // no OnClose
    EXPECT_FALSE(link.HasCallback(std::int16_t(RPL_TEMPERATURE)));
    EXPECT_FALSE(link.HasCallback(KEY_LINK_STATE));
    const int before = sent.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.load() > before + 50; }, 3000));
    QTest::qWait(50); // whatever was on its way to the window is dropped
    sending = false;
    flood.join();
}

} // namespace
