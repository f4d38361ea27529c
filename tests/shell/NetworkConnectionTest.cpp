// The network connection dialog and the connection panel against the
// simulator on loopback. The search's broadcast address is the simulator's.
#include "ShellFixture.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CHeaderCtrlCl.h"
#include "controls/CListCtrlCl.h"
#include "device/protocol/ReplyIds.h"
#include "device/files/SettingsFile.h"
#include "shell/BroadcastListener.h"
#include "shell/CConnectionDlg.h"
#include "shell/CNetWorkDlg.h"
#include "shell/CProgressDlg.h"
#include "shell/NetworkConfig.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/Eventually.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;

namespace {

// Assumes the control is a QLineEdit; any other widget would make qobject_cast return null.
QString Text(CNetWorkDlg *dialog, int id)
{
    return qobject_cast<QLineEdit *>(dialog->control(id))->text();
}

// Copies parameter spans into vectors so EXPECT_EQ can compare and print them.
std::vector<std::uint8_t> CopyBytes(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Sets the text directly without key events, so only slots the test calls afterwards see the new
// value.
void Type(CNetWorkDlg *dialog, int id, const QString &text)
{
    qobject_cast<QLineEdit *>(dialog->control(id))->setText(text);
}

struct NetworkDialogTest : ShellFixture {
    // Port 0 lets the OS pick the simulator's port; loopback() passes that port on to the link
    // settings.
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    CNetWorkDlg *dialog = nullptr;
    // Every deviceFound the window emits, in order.
    std::vector<DeviceFound> reported;

    void SetUp() override
    {
        ShellFixture::SetUp();
        processor.AnswerDeviceStatePolls(); // the lamp shows a link the processor answers
        ASSERT_TRUE(processor.Start());
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        processor.Stop();
    }

    // searchRoundMs of 300 keeps the search rounds short; the default broadcast address is the
    // simulator's own, so on loopback the search reaches it.
    LinkSettings loopback(const QString &broadcast = QStringLiteral("127.0.0.2"))
    {
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.broadcastAddress = broadcast;
        s.searchRoundMs = 300;
        return s;
    }

    void open(LinkSettings s)
    {
        prepare();
        startWindow(std::move(s));
        dialog = window->NetworkDlg();
        ASSERT_NE(dialog, nullptr);
        dialog->SetAddressSource([] { return std::vector<LocalAddress>{{QStringLiteral("127.0.0.1"), 8}}; });
        dialog->RefreshLocalIps();
        QObject::connect(window.get(), &COrrin_SlateDlg::deviceFound,
                         [this](const DeviceFound &found) { reported.push_back(found); });
    }
    void open() { open(loopback()); }

    CFXSocket *link() const { return &services->link(); }
    bool panelShown() const { return !window->ConnectionDlg()->isHidden(); }

    // Filters the simulator's received frames by command id, keeping their arrival order.
    std::vector<CommandFrame> framesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> frames;
        for (const auto &f : processor.Frames())
            if (f.id() == id)
                frames.push_back(f);
        return frames;
    }

    void connectTyped()
    {
        Type(dialog, CNetWorkDlg::kEditDestIp, QStringLiteral("127.0.0.2"));
        dialog->OnConnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 3000));
    }
};

TEST(LocalAddressFor, TheAddressOnTheProcessorsNetwork)
{
    const std::vector<LocalAddress> locals{
        {QStringLiteral("192.168.1.20"), 24}, {QStringLiteral("10.1.0.5"), 16}, {QStringLiteral("127.0.0.1"), 8}};
    const struct {
        const char *processor;
        int index;
    } cases[] = {
        {"192.168.1.200", 0}, {"10.1.77.3", 1}, {"127.0.0.2", 2}, {"127.9.9.9", 2},
        {"192.168.2.1", -1},  {"not an address", -1}, {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalAddressFor(locals, QString::fromLatin1(c.processor)), c.index) << c.processor;
    // A loopback address that reports a host-only prefix still reaches 127.0.0.0/8.
    EXPECT_EQ(LocalAddressFor({{QStringLiteral("127.0.0.1"), 32}}, QStringLiteral("127.0.0.2")), 0);
}

TEST(HostIpv4Addresses, LoopbackComesLastWithItsPrefix)
{
    const std::vector<LocalAddress> locals = HostIpv4Addresses();
    const auto lo = std::find(locals.begin(), locals.end(), LocalAddress{QStringLiteral("127.0.0.1"), 8});
    ASSERT_NE(lo, locals.end()) << "every host has lo up";
    for (auto it = locals.begin(); it != locals.end(); ++it) {
        EXPECT_FALSE(it->ip.startsWith(QLatin1Char('0'))) << it->ip.toStdString();
        EXPECT_TRUE(ParseIpv4(it->ip).has_value()) << it->ip.toStdString();
        // The equality must hold both ways, so every non-loopback address comes before lo and
        // every entry from lo on is a 127 address.
        EXPECT_EQ(it->ip.startsWith(QStringLiteral("127.")), it >= lo) << it->ip.toStdString();
    }
}

TEST_F(NetworkDialogTest, ConnectUsesTheHostAddressOnTheProcessorsNetwork)
{
    open();
    // The first address listed is on another network and cannot reach the simulator.
    dialog->SetAddressSource([] {
        // The first entry cannot reach the simulator, so a working connect proves the address was
        // chosen by network and not by position; an empty message list shows no error was raised.
        return std::vector<LocalAddress>{{QStringLiteral("192.0.2.10"), 24}, {QStringLiteral("127.0.0.1"), 8}};
    });
    dialog->RefreshLocalIps();
    connectTyped();
    EXPECT_TRUE(messages.empty());
}

TEST_F(NetworkDialogTest, SearchFindsTheSimulatorListsItAndConnects)
{
    open();
    EXPECT_TRUE(panelShown());
    window->OnNetworkConnection();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LocalIpList()->text(), "127.0.0.1");

    // Choosing an entry starts the search from that address; the dialog is disabled and the
    // progress dialog shown until the search ends.
    dialog->LocalIpList()->OnListChoice(0); // the operator picks the host address
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_TRUE(window->ProgressDlg()->isVisible());
    EXPECT_EQ(window->ProgressDlg()->Text(), "Search Machine...");

    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected() && !panelShown(); }, 5000));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].ip, "127.0.0.2");
    EXPECT_EQ(reported[0].mac, processor.State().mac);
    ASSERT_EQ(dialog->FoundIps(), QStringList{"127.0.0.2"});
    // Column 0 holds the 1-based row number and column 1 the address.
    EXPECT_EQ(dialog->ResultList()->GetItemText(0, 0), "1");
    EXPECT_EQ(dialog->ResultList()->GetItemText(0, 1), "127.0.0.2");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditDestIp), "127.0.0.2");
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
    EXPECT_FALSE(dialog->IsSearching());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 1000));

    // The request went out three times, from the host's address, to the configured broadcast address.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(WIRE_SEARCH).size() >= 3; }, 2000));
    const auto requests = framesOf(WIRE_SEARCH);
    EXPECT_EQ(requests.size(), 3u);
    const auto p = requests[0].params();
    // Parameter 0 is 0xFF and parameters 1 to 4 are the octets of the host's address 127.0.0.1.
    EXPECT_EQ((std::array<int, 5>{p[0], p[1], p[2], p[3], p[4]}), (std::array<int, 5>{0xFF, 127, 0, 0, 1}));
    // The link is up: the device-state poll reaches the simulator.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_GET_DEVICE_STATE).empty(); }, 3000));
}

TEST_F(NetworkDialogTest, SearchThatConnectsMovesASerialLinkToTheNetwork)
{
    open();
    // A serial side of the same simulator, so a serial link is up before the search begins.
    sim::SimSerialSide line{processor};
    ASSERT_TRUE(line.Start());
    ASSERT_TRUE(link()->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 115200));
    ASSERT_EQ(link()->GetLinkType(), CFXSocket::Serial);
    dialog->LocalIpList()->OnListChoice(0);
    // The serial line answers too (its opening asks the device state): the
    // lamp alone does not tell which link is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link()->GetLinkType() == CFXSocket::Network; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    EXPECT_FALSE(link()->IsSerialOpen()); // the port is released
}

TEST_F(NetworkDialogTest, SearchWithoutAnswerEndsOnceAndLeavesALaterLinkAlone)
{
    // Nobody listens at the broadcast address.
    open(loopback(QStringLiteral("127.0.0.3")));
    dialog->SetSearchTimeoutMs(400);
    int downs = 0;
    // Counts only transitions of the lamp to down.
    QObject::connect(window.get(), &COrrin_SlateDlg::linkIndicatorChanged, [&](bool up) { downs += up ? 0 : 1; });
    // Without a lamp shown up, the search's time-out would have no down transition to produce.
    window->ReArmWatchdog(); // shown up, so the time-out has something to take down
    dialog->LocalIpList()->OnListChoice(0);
    ASSERT_TRUE(dialog->IsSearching());
    // The dialog is enabled again once the search has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isEnabled(); }, 3000));
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
    EXPECT_FALSE(link()->IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 2000));
    EXPECT_TRUE(dialog->FoundIps().isEmpty());
    // Said, not just an empty list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("No processor answered the search.")) << messages[0].text.toStdString();
    messages.clear();

    connectTyped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    // Runs the timers due within the next 400 ms, which would include a leftover search time-out;
    // the link staying up and downs being 1 show the time-out fired only once, for the failed
    // search.
    slate::test::RunTimersDueWithin(400); // an ended search's time-out would fire by now
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(downs, 1);
}

TEST_F(NetworkDialogTest, ConnectByTypedAddressSavesItAndHidesThePanel)
{
    open();
    window->OnNetworkConnection();
    connectTyped();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panelShown() && !dialog->isVisible(); }, 1000));
    // A typed address that connects is saved to the settings.
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.2");
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_GET_DEVICE_STATE).empty(); }, 3000));
    EXPECT_TRUE(messages.empty());
}

// Connect to an address where no processor answers: after the watchdog's
// wait from the connect, the operator is told that nothing answered there;
// the lamp stays off and the connection panel up.
TEST_F(NetworkDialogTest, ConnectWhereNothingAnswersSaysSo)
{
    open();
    // A 300 ms watchdog period shortens the wait before the no-answer message.
    window->SetTimerPeriod(COrrin_SlateDlg::kTimerWatchdog, 300);
    window->OnNetworkConnection();
    Type(dialog, CNetWorkDlg::kEditDestIp, QStringLiteral("127.0.0.9"));
    dialog->OnConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 20000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("No processor answered at 127.0.0.9.")) << messages[0].text.toStdString();
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(panelShown());
}

TEST_F(NetworkDialogTest, ZeroPaddedAddressConnectsToThatProcessor)
{
    open();
    Type(dialog, CNetWorkDlg::kEditDestIp, QStringLiteral("127.000.000.002"));
    dialog->OnConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 3000));
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditDestIp), "127.0.0.2");
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_GET_DEVICE_STATE).empty(); }, 3000));
}

TEST_F(NetworkDialogTest, ACommandPortHeldElsewhereIsSaidAndTheDialogStays)
{
    // Another instance holds the command port on the host's address.
    asio::io_context io;
    // Binding to port 0 takes a free port, which is then given as the command port, so the window
    // cannot open its own socket there.
    asio::ip::udp::socket holder(io, asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    LinkSettings s = loopback();
    s.commandPort = holder.local_endpoint().port();
    open(s);
    window->OnNetworkConnection();
    ASSERT_TRUE(dialog->isVisible());

    Type(dialog, CNetWorkDlg::kEditDestIp, QStringLiteral("127.0.0.2"));
    dialog->OnConnect();
    // Both the typed connect and the search fail to open the port, hence exactly two messages.
    dialog->LocalIpList()->OnListChoice(0); // a search cannot connect either
    ASSERT_EQ(messages.size(), 2u);
    for (const MessageRequest &m : messages)
        EXPECT_TRUE(m.text.startsWith("The network port could not be opened")) << m.text.toStdString();
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
    // Lets queued events run, so a delayed close of the dialog would show up before the check.
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(link()->IsConnected());
    EXPECT_FALSE(window->IsConnected());
    EXPECT_TRUE(Settings().NetworkIp().isEmpty());
}

TEST_F(NetworkDialogTest, WrongTypedAddressIsRefusedWithAMessage)
{
    open();
    // In turn: three octets, an octet over 255, five octets, letters, an empty octet, and an empty
    // string.
    for (const char *typed : {"10.0.0", "127.0.0.256", "127.0.0.2.5", "a.b.c.d", "127..0.2", ""}) {
        SCOPED_TRACE(typed);
        messages.clear();
        // Reset to Serial before each try, so the check below shows that OnConnect switches to
        // Network even when it then refuses the address.
        link()->SetLinkType(CFXSocket::Serial);
        Type(dialog, CNetWorkDlg::kEditDestIp, QString::fromLatin1(typed));
        dialog->OnConnect();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Input Correct Ip");
        EXPECT_FALSE(link()->IsConnected());
        EXPECT_EQ(link()->GetLinkType(), CFXSocket::Network); // switched before the check
        EXPECT_TRUE(Settings().NetworkIp().isEmpty());
    }
}

TEST_F(NetworkDialogTest, DisconnectShowsThePanelAgain)
{
    open();
    connectTyped();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panelShown(); }, 1000));
    // After the disconnect the panel must be back at a position other than this one.
    window->ConnectionDlg()->move(3, 4); // dragged away: comes back to its place
    dialog->OnDisconnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 3000));
    EXPECT_TRUE(panelShown());
    EXPECT_NE(window->ConnectionDlg()->pos(), QPoint(3, 4));
    EXPECT_FALSE(link()->CommandChannel().IsRunning());
}

// 0x0440 as the simulator answers it: its address, mask, gateway and MAC.
sim::Answer NetworkConfigAnswer(const CommandFrame &request, const sim::SimState &state)
{
    auto params = CommandFrame::blankParams();
    // Copies request parameters 1 to 12 (the address, mask and gateway octets after the action
    // byte) into reply bytes 0 to 11, and the MAC after them; for example, request parameters
    // {0,127,0,0,2,255,255,255,0,127,0,0,1} give a reply starting
    // {127,0,0,2,255,255,255,0,127,0,0,1}.
    std::copy_n(request.params().begin() + 1, 12, params.begin());
    std::copy(state.mac.begin(), state.mac.end(), params.begin() + 12);
    const auto frame = CommandFrame::build(RPL_NETWORK_CONFIG, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

TEST_F(NetworkDialogTest, SettingTheProcessorsAddressSendsOnlyValidatedValues)
{
    processor.SetResponder(CMD_NETWORK_CONFIG, [](const CommandFrame &f, const sim::SimState &s) {
        // Only action 0 is answered; the reset actions get no reply.
        return f.params()[0] == 0 ? std::vector<sim::Answer>{NetworkConfigAnswer(f, s)} : std::vector<sim::Answer>{};
    });
    open();
    connectTyped();

    // Refused before anything is sent: each of the three must be an address.
    const struct {
        // Each case has exactly one malformed field.
        const char *ip, *mask, *gateway;
    } wrong[] = {{"127.0.0.2", "255.255.255", "127.0.0.1"},
                 {"127.0.0.2", "255.255.255.0", "127.0.0.300"},
                 {"127.0.0", "255.255.255.0", "127.0.0.1"}};
    for (const auto &w : wrong) {
        messages.clear();
        Type(dialog, CNetWorkDlg::kEditIp, w.ip);
        Type(dialog, CNetWorkDlg::kEditMask, w.mask);
        Type(dialog, CNetWorkDlg::kEditGateway, w.gateway);
        dialog->OnSetIp();
        ASSERT_EQ(messages.size(), 1u) << w.ip << " " << w.mask << " " << w.gateway;
        EXPECT_EQ(messages[0].text, "Input Correct Ip");
    }

    // Screens counted before the processor's address changed are counted afresh.
    DeviceModel &model = window->Sync().Model();
    // Non-zero counts, so their reset to 0 after the answer can be seen.
    model.newScreens = 5;
    model.screenReports = 7;
    Type(dialog, CNetWorkDlg::kEditIp, "127.0.0.2");
    Type(dialog, CNetWorkDlg::kEditMask, "255.255.255.0");
    Type(dialog, CNetWorkDlg::kEditGateway, "127.0.0.1");
    dialog->OnSetIp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_NETWORK_CONFIG).empty(); }, 3000));
    const auto sent = framesOf(CMD_NETWORK_CONFIG);
    ASSERT_EQ(sent.size(), 1u); // the refused ones never left
    auto expected = CommandFrame::blankParams();
    // Action 0 followed by the octets of the address, mask and gateway; the remaining parameters
    // stay blank.
    const std::uint8_t values[] = {0, 127, 0, 0, 2, 255, 255, 255, 0, 127, 0, 0, 1};
    std::copy(std::begin(values), std::end(values), expected.begin());
    EXPECT_EQ(CopyBytes(sent[0].params()), CopyBytes(expected));

    // The processor's answer shows in the dialog, MAC padded with blanks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->MacText() != "MAC:"; }, 3000));
    // Each MAC byte is shown in hex and padded on the left with a blank to two characters, so 0x00
    // appears as " 0" right after "MAC:".
    EXPECT_EQ(dialog->MacText(), "MAC: 0-1C-5A-10-20-30");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditMask), "255.255.255.0");
    EXPECT_EQ(model.newScreens, 0);
    EXPECT_EQ(model.screenReports, 0);
    // A repeated report of the same address counts them afresh too.
    model.newScreens = 5;
    model.screenReports = 7;
    // Re-sends the same answer to the sender of the last datagram the simulator got, which is the
    // window's socket.
    processor.SendTo(NetworkConfigAnswer(sent[0], processor.State()), processor.Datagrams().back().from);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.newScreens == 0 && model.screenReports == 0; }, 3000));

    dialog->OnResetIp();
    dialog->OnResetMac();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_NETWORK_CONFIG).size() == 3; }, 3000));
    EXPECT_EQ(CopyBytes(framesOf(CMD_NETWORK_CONFIG)[1].params()), CopyBytes(ResetParams(NetworkConfigAction::ResetAddress)));
    // Action byte 2 is what ResetParams gives for ResetMac.
    EXPECT_EQ(framesOf(CMD_NETWORK_CONFIG)[2].params()[0], 2);
}

TEST_F(NetworkDialogTest, CommandsThatChangeTheProcessorAskForTheLogin)
{
    open();
    connectTyped();
    int asked = 0;
    // A prompt that refuses; every call is counted.
    window->SetLoginPrompt([&] {
        ++asked;
        return false;
    });
    Type(dialog, CNetWorkDlg::kEditIp, "127.0.0.2");
    Type(dialog, CNetWorkDlg::kEditMask, "255.255.255.0");
    Type(dialog, CNetWorkDlg::kEditGateway, "127.0.0.1");
    dialog->OnSetIp();
    dialog->OnResetIp();
    dialog->OnResetMac();
    EXPECT_EQ(asked, 3);
    // Gives any command that slipped through time to reach the simulator before checking that none
    // did.
    QTest::qWait(500);
    EXPECT_TRUE(framesOf(CMD_NETWORK_CONFIG).empty());

    // The panel's network button and the link label both ask first; a
    // refused login opens nothing.
    dialog->hide();
    qobject_cast<QAbstractButton *>(window->ConnectionDlg()->control(CConnectionDlg::kButtonNetwork))->click();
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(dialog->isVisible());
    QWidget *label = window->control(COrrin_SlateDlg::kLabelConnection);
    // The label passes the click on to the status area.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(asked, 5);
    EXPECT_FALSE(dialog->isVisible());

    // Once the login is accepted, the same label click opens the dialog.
    window->SetLoginPrompt([] { return true; });
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(NetworkDialogTest, FoundAddressesAreListedOnceAndOnlyTheFirstConnects)
{
    open();
    // The first address added becomes the peer; a duplicate returns false, and a new one is listed
    // but leaves the peer alone.
    dialog->AddFoundIp(QStringLiteral("127.0.0.2"));
    EXPECT_FALSE(dialog->AddFoundIp(QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(dialog->AddFoundIp(QStringLiteral("127.0.0.9")));
    EXPECT_EQ(dialog->ResultList()->GetItemCount(), 2);
    EXPECT_EQ(dialog->ResultList()->GetItemText(1, 0), "2");
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");

    // A double-click copies a row into the address after the question.
    dialog->ResultList()->SetSelectionMark(1);
    dialog->OnListDblClk();
    ASSERT_EQ(messages.size(), 1u);
    // The question is recorded first; the selected row's address is then copied into the field.
    EXPECT_EQ(messages[0].text, "Select This IP？ ");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditDestIp), "127.0.0.9");

    // Timer 10 empties the list; a listener that runs is left running, one
    // that is closed is opened again.
    const int opened = dialog->Listener()->TimesOpened();
    // Timer 10 clears the list and must not reopen a listener that is still open, so the open
    // count stays the same.
    window->OnTimer(COrrin_SlateDlg::kTimerListenerRestart);
    EXPECT_TRUE(dialog->FoundIps().isEmpty());
    EXPECT_EQ(dialog->ResultList()->GetItemCount(), 0);
    EXPECT_TRUE(dialog->Listener()->IsOpen());
    EXPECT_EQ(dialog->Listener()->TimesOpened(), opened);
    dialog->StopListener();
    window->OnTimer(COrrin_SlateDlg::kTimerListenerRestart);
    EXPECT_TRUE(dialog->Listener()->IsOpen());
    EXPECT_EQ(dialog->Listener()->TimesOpened(), opened + 1);
}

TEST_F(NetworkDialogTest, WhatArrivesBeforeTheFirstShowIsShownWhenItOpens)
{
    prepare();
    startWindow(loopback(QStringLiteral("127.0.0.9"))); // nobody answers the search itself
    // The dialog is not built at start, but its model already listens and searches.
    EXPECT_FALSE(window->NetworkDlgBuilt()); // not built at start; its model runs
    NetworkDialogModel &model = *window->NetworkModel();
    ASSERT_TRUE(model.Listener()->IsOpen());

    // A search whose dialog the operator closed: the simulator's announcement
    // ends it and connects, a late round's answer is listed after it.
    model.SetSearchTimeoutMs(5000);
    ASSERT_EQ(model.StartSearch(QStringLiteral("127.0.0.1")), NetworkConnection::SearchStart::Started);
    asio::io_context io;
    asio::ip::udp::socket sender(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.2"), 0));
    sender.send_to(asio::buffer(std::string(BroadcastListener::kAnnouncement)),
                   asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), model.Listener()->LocalPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.FoundIps().isEmpty(); }, 3000));
    EXPECT_FALSE(model.IsSearching());
    EXPECT_FALSE(window->ProgressDlg()->isVisible());
    // A later answer, standing for another search round, listed after the first.
    emit window->deviceFound(DeviceFound{QStringLiteral("127.0.0.9"), {}});
    QByteArray reply(18, 0);
    const std::uint8_t bytes[18] = {127, 0, 0, 2, 255, 0, 0, 0, 127, 0, 0, 1, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::copy(std::begin(bytes), std::end(bytes), reply.begin());
    emit window->networkConfigReceived(reply);
    // Everything so far has gone to the model without building the dialog.
    EXPECT_FALSE(window->NetworkDlgBuilt());

    window->OnNetworkConnection();
    ASSERT_TRUE(window->NetworkDlgBuilt());
    dialog = window->NetworkDlg();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->ResultList()->GetItemCount(), 2);
    EXPECT_EQ(dialog->ResultList()->GetItemText(0, 0), "1");
    EXPECT_EQ(dialog->ResultList()->GetItemText(0, 1), "127.0.0.2");
    EXPECT_EQ(dialog->ResultList()->GetItemText(1, 0), "2");
    EXPECT_EQ(dialog->ResultList()->GetItemText(1, 1), "127.0.0.9");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditDestIp), "127.0.0.2"); // the one connected
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditIp), "127.0.0.2");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditMask), "255.0.0.0");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditGateway), "127.0.0.1");
    EXPECT_EQ(dialog->MacText(), "MAC: 0-1A-2B-3C-4D-5E");
    EXPECT_TRUE(dialog->isEnabled());

    // Built, it follows the model: timer 10 empties the list.
    window->OnTimer(COrrin_SlateDlg::kTimerListenerRestart);
    EXPECT_EQ(dialog->ResultList()->GetItemCount(), 0);
}

TEST_F(NetworkDialogTest, NoAdapterLeavesTheListAtNAAndNothingToSearch)
{
    open();
    dialog->SetAddressSource([] { return std::vector<LocalAddress>{{QStringLiteral("0.0.0.0"), 8}}; });
    dialog->RefreshLocalIps();
    EXPECT_EQ(dialog->LocalIpList()->text(), "N/A");
    EXPECT_EQ(dialog->LocalIpList()->List()->GetCount(), 0);
    dialog->SearchDevices();
    EXPECT_FALSE(dialog->IsSearching());
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(NetworkDialogTest, ReplyFromAnUnchosenSenderDoesNotMoveThePeer)
{
    open();
    ASSERT_FALSE(link()->CommandChannel().PeerChosen());
    QByteArray reply(18, 0);
    const std::uint8_t bytes[18] = {10, 0, 0, 7, 255, 255, 255, 0, 10, 0, 0, 1, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::copy(std::begin(bytes), std::end(bytes), reply.begin());
    // With no peer chosen, a reply only fills the dialog's fields.
    emit window->networkConfigReceived(reply);
    EXPECT_EQ(dialog->MacText(), "MAC: 0-1A-2B-3C-4D-5E");
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditIp), "10.0.0.7");
    EXPECT_FALSE(link()->CommandChannel().PeerChosen());

    link()->SetPeerIp(QStringLiteral("127.0.0.2"));
    emit window->networkConfigReceived(reply);
    EXPECT_EQ(link()->PeerIp(), "10.0.0.7"); // the chosen processor moved; nothing is sent here

    // A 17-byte reply is ignored here and a 19-byte one is refused below; 18 bytes parse.
    emit window->networkConfigReceived(reply.left(17)); // not a reply: ignored
    EXPECT_EQ(Text(dialog, CNetWorkDlg::kEditIp), "10.0.0.7");
}

TEST(BroadcastListenerTest, TakesOneAnnouncementWhileAcceptingAndSharesThePortWithTheSearch)
{
    std::mutex lock;
    QStringList heard;
    // The callback may run on the listener's own thread, so heard is guarded.
    BroadcastListener listener(0, [&](const QString &ip) {
        std::lock_guard guard(lock);
        heard.append(ip);
    });
    ASSERT_TRUE(listener.Open());
    const std::uint16_t port = listener.LocalPort();
    ASSERT_NE(port, 0);

    asio::io_context io;
    asio::ip::udp::socket sender(io, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const asio::ip::udp::endpoint to(asio::ip::make_address("127.0.0.1"), port);
    const std::string announcement = "this is broadcast data!";
    auto count = [&] {
        std::lock_guard guard(lock);
        return heard.size();
    };

    // Before SetAccepting the listener drops the announcement.
    sender.send_to(asio::buffer(announcement), to); // not accepting: ignored
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(count(), 0);

    listener.SetAccepting(true);
    sender.send_to(asio::buffer(std::string("this is broadcast dat?")), to);
    sender.send_to(asio::buffer(announcement + "and more"), to);
    // A near miss, the announcement with extra text, and the exact text; only one of the three is
    // taken, and accepting then switches off.
    sender.send_to(asio::buffer(announcement), to);
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return count() == 1; }, 2000ms));
    // The pause lets any second acceptance show before the count is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(count(), 1); // one per search
    EXPECT_FALSE(listener.IsAccepting());
    EXPECT_EQ(heard[0], "127.0.0.1");

    // The search channel binds the same port on the host's address.
    UdpChannel search(UdpChannel::Config{true, port, QStringLiteral("127.0.0.1"), 1, 0});
    // Start succeeds while the listener is still open on the same port, which shows the port can
    // be shared.
    EXPECT_TRUE(search.Start(QStringLiteral("127.0.0.1")));
    search.Stop();
    listener.Close();
    EXPECT_FALSE(listener.IsOpen());
}

TEST(NetworkConfigTest, ParametersAndReplyText)
{
    EXPECT_EQ(ParseIpv4("192.168.1.20"), (Ipv4Bytes{192, 168, 1, 20}));
    // Parsing is strict: a leading space, a negative octet or trailing characters are each
    // refused.
    for (const char *bad : {"192.168.1", "192.168.1.256", "1.2.3.4.5", " 1.2.3.4", "1.2.3.-4", "1.2.3.4x"})
        EXPECT_FALSE(ParseIpv4(bad)) << bad;

    const auto reset = ResetParams(NetworkConfigAction::ResetMac);
    EXPECT_EQ(reset[0], 2);
    // Action byte 2, with every other byte set to 0x55.
    EXPECT_TRUE(std::all_of(reset.begin() + 1, reset.end(), [](auto b) { return b == 0x55; }));

    QByteArray bytes(18, 0);
    bytes[12] = char(0xAB);
    bytes[17] = char(0x05);
    // Byte 12 is the first MAC byte and byte 17 the last; the zero bytes in between show as " 0".
    EXPECT_EQ(NetworkConfigReply::parse(bytes)->macText, "MAC:AB- 0- 0- 0- 0- 5");
    EXPECT_FALSE(NetworkConfigReply::parse(QByteArray(19, 0)));
}

} // namespace

namespace {

TEST_F(NetworkDialogTest, RussianTextsComeFromTheLanguageFile)
{
    prepare();
    // The Language setting written between the two prepare calls takes precedence over the German
    // system locale.
    EXPECT_TRUE(Settings().Write(QStringLiteral("Setting"), QStringLiteral("Language"), QStringLiteral("Russian")));
    prepare(QLocale(QLocale::German, QLocale::Germany));
    startWindow(loopback(QStringLiteral("127.0.0.3")));
    dialog = window->NetworkDlg();
    dialog->SetAddressSource([] { return std::vector<LocalAddress>{{QStringLiteral("127.0.0.1"), 8}}; });
    dialog->RefreshLocalIps();
    dialog->SetSearchTimeoutMs(200);
    dialog->LocalIpList()->OnListChoice(0);
    EXPECT_EQ(window->ProgressDlg()->Text(), u"Поиск устройства..."_qs);
    EXPECT_TRUE(window->controlAs<CGdipButton>(COrrin_SlateDlg::kLockButton)->toolTip().contains(u"Заблокировать слои"_qs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 2000));
    EXPECT_TRUE(messages[0].text.startsWith(u"Ни одно устройство"_qs));
}

TEST_F(NetworkDialogTest, BroadcastAddressIsASettingWithTheAdaptersOwnAsDefault)
{
    prepare();
    // An empty value means the chosen adapter's own broadcast address; a malformed setting like
    // 127.0.0 falls back to empty.
    EXPECT_EQ(COrrin_SlateApp::ReadLinkSettings().broadcastAddress, ""); // the chosen adapter's
    EXPECT_TRUE(Settings().Write(QStringLiteral("NetWork"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0.9")));
    EXPECT_EQ(COrrin_SlateApp::ReadLinkSettings().broadcastAddress, "127.0.0.9");
    EXPECT_TRUE(Settings().Write(QStringLiteral("NetWork"), QStringLiteral("Broadcast"), QStringLiteral("127.0.0")));
    EXPECT_EQ(COrrin_SlateApp::ReadLinkSettings().broadcastAddress, "");
}

TEST_F(NetworkDialogTest, TextsFollowTheLanguage)
{
    // With no Language setting, the Chinese locale selects the Chinese texts.
    prepare(QLocale(QLocale::Chinese, QLocale::China));
    startWindow(loopback());
    CNetWorkDlg *dialog = window->NetworkDlg();
    EXPECT_EQ(dialog->windowTitle(), "网络连接");
    // The titles the header paints.
    EXPECT_EQ(dialog->ResultList()->Header()->Heading(0), "序号");
    EXPECT_EQ(dialog->ResultList()->Header()->Heading(1), "IP 地址");
    for (int id : {CNetWorkDlg::kButtonConnect, CNetWorkDlg::kButtonRefresh, CNetWorkDlg::kButtonResetMac})
        EXPECT_EQ(dialog->controlAs<CGdipButton>(id)->CaptionColor(), skin::kText) << id;
    // The connection panel as the shown window has it.
    window->show();
    auto *button = qobject_cast<QAbstractButton *>(window->ConnectionDlg()->control(CConnectionDlg::kButtonCom));
    EXPECT_EQ(button->text(), "串口连接");

    Type(dialog, CNetWorkDlg::kEditDestIp, QStringLiteral("1.2.3"));
    dialog->OnConnect();
    ASSERT_EQ(messages.size(), 1u);
    // Even the refusal of a bad address follows the language.
    EXPECT_EQ(messages[0].text, "请输入正确的IP");
}

} // namespace
