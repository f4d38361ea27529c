#include "device/files/CommandLog.h"
#include "device/link/CFXSocket.h"
#include "device/link/AsyDevice.h"
#include "support/RecordingLink.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace slate;
using slate::testing_support::RecordingLink;

namespace {

using Endpoint = UdpChannel::Endpoint;

Endpoint From(const char *address, std::uint16_t port = 61214)
{
    return Endpoint(asio::ip::make_address_v4(address), port);
}

std::vector<std::uint8_t> FrameBytes(const CommandFrame &f) { return {f.bytes().begin(), f.bytes().end()}; }

CommandFrame Ack(const CommandFrame &acked, std::uint8_t stateTag = 0x42)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = acked.checksum();
    p[1] = std::uint8_t(acked.id());
    p[2] = std::uint8_t(acked.id() >> 8);
    for (std::size_t i = 13; i < 32; ++i)
        p[i] = std::uint8_t(stateTag + i - 13);
    return CommandFrame::build(RPL_ACK, p);
}

CommandFrame SearchAnswer(std::uint16_t id, std::uint8_t macTail, std::array<std::uint8_t, 4> ip,
                          std::uint8_t p0 = 0x00)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = p0;
    const std::array<std::uint8_t, 6> mac{0x00, 0x1C, 0x01, 0x02, 0x03, macTail};
    std::copy(mac.begin(), mac.end(), p.begin() + 3);
    std::copy(ip.begin(), ip.end(), p.begin() + 9);
    return CommandFrame::build(id, p);
}

// A link with its own clock and no sender thread; replies decode to the
// frame itself so tests see what was delivered.
struct LinkFixture : RecordingLink {
    std::atomic<std::int64_t> now{0};

    void SetUp() override
    {
        LinkSettings s;
        s.clock = [this] { return now.load(); };
        s.runSender = false;
        MakeLink(s, [](const CommandFrame &f) {
            return std::vector<DeliveredReply>{{std::int16_t(f.id()), LinkState{true}}};
        });
    }

    void AdvanceTo(std::int64_t t)
    {
        while (now < t) {
            now += 10;
            link->SenderStep();
        }
    }
    void Receive(const CommandFrame &frame, const char *from, std::uint16_t port = 61214)
    {
        link->ParseUdpRecv(frame.bytes(), From(from, port));
    }
};

} // namespace

TEST_F(LinkFixture, NothingHappensWhileNotConnected)
{
    link->SendCommand(0x0100, CommandFrame::blankParams());
    link->SendScene(1, 2, 3, 4, 5, std::vector<std::uint8_t>(10, 1));
    link->SendCaption(0, 10, std::vector<std::uint8_t>(10, 1));
    link->SendLargePackage(0, 10, std::vector<std::uint8_t>(10, 1));
    AdvanceTo(1000);
    EXPECT_EQ(link->PacedSends(), 0u);
    const auto c = link->QueueCounters();
    EXPECT_EQ(c.acceptedCommands + c.acceptedPackages + c.sendings, 0u);
}

TEST_F(LinkFixture, QueuedCommandsKeepTheCallersPauseWithoutBlockingIt)
{
    link->SetConnected(true);
    for (int i = 0; i < 3; ++i)
        link->SendCommand(0x0100, CommandFrame::blankParams());
    EXPECT_EQ(link->PacedSends(), 3u); // the call returned at once
    AdvanceTo(190);
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 0u);
    AdvanceTo(200);
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 1u);
    AdvanceTo(600);
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 3u);
}

TEST_F(LinkFixture, FortyFirstCommandIsDroppedWhenNothingIsAcknowledged)
{
    link->SetConnected(true);
    for (int i = 0; i < 41; ++i) {
        CommandFrame::Params p = CommandFrame::blankParams();
        p[0] = std::uint8_t(i);
        link->SendCommand(0x0100, p);
    }
    AdvanceTo(41 * 200);
    const auto c = link->QueueCounters();
    EXPECT_EQ(c.acceptedCommands, 40u);
    EXPECT_EQ(c.droppedCommands, 1u);
}

TEST_F(LinkFixture, AckFromThePeerRetiresTheHeadAndDeliversTheDeviceState)
{
    link->SetConnected(true);
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 9;
    link->SendCommand(0x0100, p);
    AdvanceTo(200);
    ASSERT_EQ(link->QueueCounters().sendings, 1u);
    const CommandFrame sent = CommandFrame::build(0x0100, p);

    Receive(Ack(sent), "127.0.0.3"); // a stranger
    EXPECT_EQ(link->PendingCommands(), 1);
    EXPECT_TRUE(decoded.empty());

    Receive(Ack(sent, 0x10), "127.0.0.2");
    EXPECT_EQ(link->PendingCommands(), 0);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].id(), RPL_DEVICE_STATE);
    for (std::size_t i = 0; i < 19; ++i)
        EXPECT_EQ(decoded[0].params()[i], 0x10 + i);
}

// A pause or a wait for an answer counts from a frame's departure: a queued
// frame leaves when the sender sends it (after its spacing, and after the
// frame before it was acknowledged), a direct one at once; one that never
// leaves is told too.
TEST_F(LinkFixture, EachSendIsToldWhenItLeaves)
{
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    std::vector<std::pair<int, std::int64_t>> told;
    const auto notice = [&told](int n) { return [&told, n](std::int64_t ms) { told.emplace_back(n, ms); }; };
    link->SendCommand(0x0100, CommandFrame::blankParams(), notice(0)); // not connected
    EXPECT_EQ(told, (std::vector<std::pair<int, std::int64_t>>{{0, 0}}));

    link->SetConnected(true);
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 1;
    link->SendCommand(0x0100, p, notice(1));
    link->SendCommand(0x0101, CommandFrame::blankParams(), notice(2));
    // Direct, but behind the caller's earlier sends.
    link->SendCommand(CMD_DATA_EXCHANGE, CommandFrame::blankParams(), notice(3));
    AdvanceTo(1000);
    Receive(Ack(CommandFrame::build(0x0100, p)), "127.0.0.2");
    AdvanceTo(1010);
    // Told after the datagram went, never before it.
    EXPECT_EQ(told, (std::vector<std::pair<int, std::int64_t>>{{0, 0}, {1, 201}, {3, 401}, {2, 1011}}));
}

// A window's query of a setting is awaited from when it leaves the wire,
// not from when it was handed over: told once it has left (behind a frame
// not yet acknowledged), and given up with every other that left when the
// link gives a frame up after its last resend (its queues emptied), forgets
// its queues or closes its line; one that never left is never told.
TEST_F(LinkFixture, AQueryOfASettingIsToldWhenItLeavesAndWhenItIsGivenUp)
{
    std::vector<std::pair<std::string, std::int64_t>> told;
    link->SetSettingQueryObserver(
        {[&](const SettingQuestion &q) { told.emplace_back("left " + std::to_string(q.port), now.load()); },
         [&] { told.emplace_back("all given up", now.load()); },
         [&](const SettingChange &c) { told.emplace_back("changed " + std::to_string(c.setting.port), now.load()); }});
    using Told = std::vector<std::pair<std::string, std::int64_t>>;
    link->SetConnected(true);
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    const CommandFrame move = CommandFrame::build(0x0100, CommandFrame::blankParams());
    const auto signalQuery = [](PortId input) {
        CommandFrame::Params p = CommandFrame::blankParams();
        p[0] = std::uint8_t(input);
        p[1] = std::uint8_t(input >> 8);
        return p;
    };
    link->SendCommand(move.id(), move.params());
    link->SendCommand(CMD_GET_INPUT_SIGNAL, signalQuery(0x1002));
    AdvanceTo(2000);
    EXPECT_EQ(told, Told{}); // handed over, waiting behind the move
    Receive(Ack(move), "127.0.0.2");
    AdvanceTo(2010);
    EXPECT_EQ(told, (Told{{"left 4098", 2010}}));
    Receive(Ack(CommandFrame::build(CMD_GET_INPUT_SIGNAL, signalQuery(0x1002))), "127.0.0.2");
    // A change of that setting is told as it leaves too: the query's answer predates it.
    const CommandFrame levels = CommandFrame::build(CMD_SET_INPUT_PICTURE, signalQuery(0x1002));
    link->SendCommand(levels.id(), levels.params());
    AdvanceTo(2500);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].first, "changed 4098");
    Receive(Ack(levels), "127.0.0.2");
    told.pop_back();

    // Never acknowledged: given up 3 s after its fourth sending; the query
    // behind it never left.
    link->SendCommand(CMD_GET_INPUT_SIGNAL, signalQuery(0x1003));
    link->SendCommand(CMD_GET_INPUT_SIGNAL, signalQuery(0x1004));
    AdvanceTo(20000);
    EXPECT_EQ(link->QueueCounters().giveUps, 1u);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[1].first, "left 4099");
    EXPECT_EQ(told[2].first, "all given up");
    EXPECT_GE(told[2].second - told[1].second, 4 * 3000);

    // A new connection forgets what the link held; a closed line answers nothing.
    told.clear();
    link->ResetSendQueues();
    link->CloseUdp();
    EXPECT_EQ(told, (Told{{"all given up", now.load()}, {"all given up", now.load()}}));
}

TEST_F(LinkFixture, AckNamingTheDeviceStateDeliversItEvenWithoutAMatch)
{
    Receive(Ack(CommandFrame::build(CMD_GET_DEVICE_STATE, CommandFrame::blankParams())), "127.0.0.2");
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].id(), RPL_DEVICE_STATE);
    Receive(Ack(CommandFrame::build(0x0100, CommandFrame::blankParams())), "127.0.0.2");
    EXPECT_EQ(decoded.size(), 1u); // no match, no state
}

TEST_F(LinkFixture, OtherRepliesGoToTheDecoderOnlyFromThePeer)
{
    const auto reply = CommandFrame::build(0x0107, CommandFrame::blankParams());
    Receive(reply, "10.9.9.9"); // no peer chosen yet: taken
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    Receive(reply, "127.0.0.3");
    Receive(reply, "127.0.0.2", 61000); // another program on the processor's host
    Receive(reply, "127.0.0.2");
    EXPECT_EQ(decoded.size(), 2u);
    Receive(CommandFrame::build(WIRE_SET_IP_BY_MAC, CommandFrame::blankParams()), "127.0.0.2");
    EXPECT_EQ(decoded.size(), 2u);
}

TEST_F(LinkFixture, SearchAnswersAreTakenFromAnyoneButNotOurOwnBroadcast)
{
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    link->Search().OpenRound(link->Now());
    Receive(SearchAnswer(WIRE_SEARCH, 1, {10, 0, 0, 9}, 0xFF), "127.0.0.1");
    EXPECT_TRUE(link->Search().Devices().empty());
    Receive(SearchAnswer(WIRE_SEARCH, 2, {10, 0, 0, 9}), "127.0.0.7");
    ASSERT_EQ(link->Search().Devices().size(), 1u);
    EXPECT_EQ(link->Search().Devices()[0].ip, QStringLiteral("10.0.0.9"));
    link->Search().CloseSearchRound();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mac[5], 2);
}

// A search answer naming another address, then a "where is the host", in one
// datagram from a stranger: outside a search the operator started it must
// neither report a device (the dialog would connect to it) nor touch the list.
TEST_F(LinkFixture, HijackDatagramFromAStrangerChangesNothing)
{
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    link->SetConnected(true);
    std::vector<std::uint8_t> datagram = FrameBytes(SearchAnswer(WIRE_SEARCH, 9, {127, 0, 0, 3}));
    const auto where = FrameBytes(SearchAnswer(WIRE_WHERE_IS_HOST, 9, {127, 0, 0, 3}));
    datagram.insert(datagram.end(), where.begin(), where.end());
    ASSERT_EQ(datagram.size(), 78u);
    for (const char *from : {"127.0.0.3", "127.0.0.2"}) {
        link->ParseUdpRecv(datagram, From(from));
        EXPECT_TRUE(found.empty()) << from;
        EXPECT_TRUE(link->Search().Devices().empty()) << from;
        EXPECT_EQ(link->PeerIp(), QStringLiteral("127.0.0.2"));
    }
}

TEST_F(LinkFixture, WhereIsHostClosesOnlyAnOpenRound)
{
    link->Search().OpenRound(link->Now());
    Receive(SearchAnswer(WIRE_SEARCH, 1, {10, 0, 0, 9}), "127.0.0.7");
    Receive(SearchAnswer(WIRE_WHERE_IS_HOST, 2, {10, 0, 0, 8}), "127.0.0.8");
    EXPECT_FALSE(link->Search().RoundOpen());
    ASSERT_EQ(found.size(), 1u);
    // Late answers of the closed round are not taken.
    Receive(SearchAnswer(WIRE_SEARCH, 3, {10, 0, 0, 7}), "127.0.0.9");
    Receive(SearchAnswer(WIRE_WHERE_IS_HOST, 3, {10, 0, 0, 7}), "127.0.0.9");
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(link->Search().Devices().size(), 2u);
}

// The search request must leave by the adapter the operator chose, not by the
// default route: it goes to that adapter's broadcast address unless the
// settings name one.
TEST(SearchBroadcast, GoesToTheChosenAdaptersBroadcastAddressUnlessSet)
{
    asio::io_context io;
    asio::ip::udp::socket listener(io, Endpoint(asio::ip::address_v4::any(), 0));
    for (const char *setting : {"", "127.0.0.9"}) {
        LinkSettings s;
        s.runSender = false;
        s.searchPort = 0;
        s.processorPort = listener.local_endpoint().port();
        s.broadcastAddress = QString::fromLatin1(setting);
        CFXSocket link(s);
        ASSERT_TRUE(link.StartSearchChannel(QStringLiteral("127.0.0.1")));
        EXPECT_EQ(link.SearchChannel().PeerIpText(), *setting ? setting : "127.255.255.255");
    }
    // And it arrives there.
    LinkSettings s;
    s.runSender = false;
    s.searchPort = 0;
    s.processorPort = listener.local_endpoint().port();
    CFXSocket link(s);
    ASSERT_TRUE(link.StartSearchChannel(QStringLiteral("127.0.0.1")));
    ASSERT_EQ(link.SearchChannel().PeerIpText(), "127.255.255.255"); // never a real broadcast
    ASSERT_TRUE(link.StartSearch());
    std::array<std::uint8_t, 64> buffer{};
    Endpoint from;
    std::error_code ec;
    pollfd ready{listener.native_handle(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    const std::size_t n = listener.receive_from(asio::buffer(buffer), from, 0, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(n, CommandFrame::kSize);
    EXPECT_EQ(buffer[4], 0x80);
    EXPECT_EQ(from.address().to_string(), "127.0.0.1");
}

TEST_F(LinkFixture, LinkStateIsReportedBySetConnectedAndCloseUdp)
{
    link->SetConnected(true);
    link->CloseUdp();
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(linkStates, (std::vector<bool>{true, false}));
    // The first registration of a key stays.
    EXPECT_FALSE(link->RegisterCallback([](const ReplyRecord &) {}, KEY_LINK_STATE));
}

TEST_F(LinkFixture, CommandChannelThatCannotBindIsNoWorkingLink)
{
    asio::io_context io;
    asio::ip::udp::socket holder(io, Endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    LinkSettings s;
    s.runSender = false;
    s.commandPort = holder.local_endpoint().port();
    CFXSocket other(s);
    std::vector<bool> states;
    other.RegisterCallback([&](const ReplyRecord &r) { states.push_back(std::get<LinkState>(r).up); },
                           KEY_LINK_STATE);
    other.SetConnected(true);
    EXPECT_FALSE(other.StartCommandChannel(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(other.IsConnected());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(other.CommandChannel().IsRunning());
}

TEST_F(LinkFixture, ClosingFromAReplyHandlerDoesNotDeadlock)
{
    LinkSettings s;
    s.runSender = false;
    s.commandPort = 0;
    s.decoder = [](const CommandFrame &f) { return std::vector<DeliveredReply>{{std::int16_t(f.id()), LinkState{}}}; };
    auto other = std::make_unique<CFXSocket>(s);
    std::promise<void> closed;
    other->RegisterCallback(
        [&](const ReplyRecord &) {
            other->CloseUdp(); // on the channel's own receive thread
            closed.set_value();
        },
        0x0107);
    ASSERT_TRUE(other->StartCommandChannel(QStringLiteral("127.0.0.1")));
    asio::io_context io;
    asio::ip::udp::socket sender(io, Endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    const auto reply = CommandFrame::build(0x0107, CommandFrame::blankParams());
    sender.send_to(asio::buffer(reply.bytes()), other->CommandChannel().LocalEndpoint());
    ASSERT_EQ(closed.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(other->CommandChannel().IsRunning());
    other.reset(); // joins the retired receive thread
}

// The sender thread with the real clock: it sleeps while there is nothing to
// send, a send wakes it, and it sleeps again once the queues are empty. Counts
// are upper bounds, so a slow machine only makes them smaller.
TEST(CFXSocketSender, SleepsWhileIdleAndWakesForASend)
{
    using namespace std::chrono_literals;
    LinkSettings s;
    s.commandPort = 0;
    s.queueSpacingMs = 0;
    CFXSocket link(s);
    const auto waitFor = [](const std::function<bool()> &done) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return link.SenderThreadSteps() >= 1; }));
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(link.SenderThreadSteps(), 2u) << "woke with nothing to send";

    link.SetConnected(true);
    link.SendCommand(0x0100, CommandFrame::blankParams());
    ASSERT_TRUE(waitFor([&] { return link.QueueCounters().sendings == 1; })) << "the send did not wake it";

    // Unacknowledged, the frame kept the sender stepping; with the queues
    // emptied it goes back to sleep at its next step.
    link.ResetSendQueues();
    std::this_thread::sleep_for(100ms);
    const std::uint64_t before = link.SenderThreadSteps();
    std::this_thread::sleep_for(200ms);
    EXPECT_LE(link.SenderThreadSteps(), before + 1) << "kept stepping with empty queues";
}

TEST(CFXSocketCallbacks, AnUnregisteredKeyReceivesNothingMore)
{
    LinkSettings s;
    s.runSender = false;
    s.commandPort = 0;
    s.searchPort = 0;
    CFXSocket link(s);
    int delivered = 0;
    ASSERT_TRUE(link.RegisterCallback([&](const ReplyRecord &) { ++delivered; }, KEY_LINK_STATE));
    link.SetConnected(false);
    link.SetConnected(true);
    const int before = delivered;
    link.UnregisterCallback(KEY_LINK_STATE);
    EXPECT_FALSE(link.HasCallback(KEY_LINK_STATE));
    link.SetConnected(false);
    link.SetConnected(true);
    EXPECT_EQ(delivered, before);
}

// ---------------------------------------------------------------- serial link

namespace {
struct FakeSerial : LinkTransport {
    std::vector<std::vector<std::uint8_t>> writes;
    void WriteBytes(std::span<const std::uint8_t> bytes) override { writes.emplace_back(bytes.begin(), bytes.end()); }
    void Close() override {}
};
} // namespace

TEST_F(LinkFixture, SerialWritesAreSpacedAndDeviceStateIsNotDirect)
{
    auto serial = std::make_shared<FakeSerial>();
    link->AttachSerial(serial);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    link->SendCommand(CMD_GET_DEVICE_STATE, std::span<const std::uint8_t>());
    link->SendCommand(0x0100, std::span<const std::uint8_t>());
    ASSERT_EQ(serial->writes.size(), 1u); // the first at once
    EXPECT_EQ(serial->writes[0], FrameBytes(CommandFrame::build(CMD_GET_DEVICE_STATE, CommandFrame::blankParams())));
    // Begun within the clock's millisecond 0: 50 ms from its end.
    AdvanceTo(50);
    EXPECT_EQ(serial->writes.size(), 1u);
    AdvanceTo(60);
    EXPECT_EQ(serial->writes.size(), 2u);
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 0u);
}

// A device-state ask behind the writes on a slow line waits alone: the asks
// made while it waits go with it, their notices told with its departure,
// and a change made after them follows it, not a run of asks. Once it has
// begun, the next ask takes its own turn.
TEST_F(LinkFixture, OneDeviceStateAskWaitsForItsTurnAtATime)
{
    auto serial = std::make_shared<FakeSerial>();
    link->AttachSerial(serial, 1200);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    std::vector<std::pair<int, std::int64_t>> told;
    const auto notice = [&told](int n) { return [&told, n](std::int64_t ms) { told.emplace_back(n, ms); }; };
    for (int move = 0; move < 3; ++move)
        link->SendCommand(0x0100, CommandFrame::blankParams());
    for (int ask = 0; ask < 4; ++ask)
        link->SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams(), notice(ask));
    link->SendCommand(0x0101, CommandFrame::blankParams());
    AdvanceTo(10000);
    std::vector<std::uint16_t> ids;
    for (const auto &write : serial->writes)
        ids.push_back(CommandFrame::parse(write)->id());
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{0x0100, 0x0100, 0x0100, CMD_GET_DEVICE_STATE, 0x0101}));
    ASSERT_EQ(told.size(), 4u);
    for (const auto &[ask, at] : told)
        EXPECT_EQ(at, told[0].second) << "ask " << ask;

    link->SendCommand(0x0100, CommandFrame::blankParams());
    link->SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams(), notice(4));
    AdvanceTo(20000);
    ASSERT_EQ(told.size(), 5u);
    EXPECT_GT(told[4].second, told[0].second);
    EXPECT_EQ(CommandFrame::parse(serial->writes.back())->id(), CMD_GET_DEVICE_STATE);
}

// A write whose bytes reach the port late (a loaded machine): the pause
// after it counts from the write itself, not from when its turn came.
// On a slow line a query waits for the writes before it: it has left once
// the port has begun writing it; a line that goes gives up what left on it.
TEST_F(LinkFixture, AQueryOnASlowLineLeavesWhenItsWriteBegins)
{
    std::vector<std::int64_t> left;
    int givenUp = 0;
    link->SetSettingQueryObserver({[&](const SettingQuestion &) { left.push_back(now.load()); }, [&] { ++givenUp; }});
    auto serial = std::make_shared<FakeSerial>();
    link->AttachSerial(serial, 1200);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    for (int move = 0; move < 3; ++move)
        link->SendCommand(0x0100, CommandFrame::blankParams());
    CommandFrame::Params query = CommandFrame::blankParams();
    query[0] = 0x02;
    query[1] = 0x10;
    link->SendCommand(CMD_GET_INPUT_SIGNAL, query);
    // Each move takes its time on the line at 1200 baud, and 50 ms after it;
    // the sender takes each turn at its next 10 ms step.
    const std::int64_t move = link->WireMs(CommandFrame::kSize) + 50;
    AdvanceTo(3 * move - 10);
    EXPECT_TRUE(left.empty());
    AdvanceTo(3 * move + 30);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_GE(left[0], 3 * move);
    EXPECT_EQ(serial->writes.size(), 4u);
    link->CloseSerial();
    EXPECT_EQ(givenUp, 1);
}

TEST_F(LinkFixture, TheSerialPauseCountsFromTheWriteItself)
{
    struct LateSerial : LinkTransport {
        std::atomic<std::int64_t> &now;
        std::vector<std::int64_t> startedAt, endedAt;
        explicit LateSerial(std::atomic<std::int64_t> &clock) : now(clock) {}
        void WriteBytes(std::span<const std::uint8_t>) override
        {
            startedAt.push_back(now);
            now += 35;
            endedAt.push_back(now);
        }
        void Close() override {}
    };
    auto serial = std::make_shared<LateSerial>(now);
    link->AttachSerial(serial);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    std::vector<std::int64_t> departed;
    for (int i = 0; i < 3; ++i)
        link->SendCommand(0x0100, std::span<const std::uint8_t>(), [&departed](std::int64_t at) { departed.push_back(at); });
    AdvanceTo(1000);
    ASSERT_EQ(serial->startedAt.size(), 3u);
    // A line without a rate: the bytes take no time, from the end of the
    // clock's millisecond in which the write was done.
    ASSERT_EQ(departed.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(departed[i], serial->endedAt[i] + 1) << "write " << i;
    for (std::size_t i = 1; i < 3; ++i)
        EXPECT_GE(serial->startedAt[i] - serial->endedAt[i - 1], 50) << "write " << i;
}

namespace {
// A port whose writes end when the test says: a write given while another
// has not ended waits in the port, as on a worker stalled by the machine's load.
struct HeldBackPort : AsyIODevice, LinkTransport {
    std::atomic<std::int64_t> &now;
    std::vector<std::int64_t> begunAt; // when each write's operation started
    std::deque<IoBuffer *> started;
    explicit HeldBackPort(std::atomic<std::int64_t> &clock) : now(clock) {}

    void WriteBytes(std::span<const std::uint8_t> bytes) override { Write(bytes.data(), int(bytes.size())); }
    void WriteBytesTimed(std::span<const std::uint8_t> bytes, std::function<void()> begun) override
    {
        Write(bytes.data(), int(bytes.size()), std::move(begun));
    }
    void Close() override {}
    bool WriteOverlapped(IoBuffer *buffer, int) override
    {
        begunAt.push_back(now);
        started.push_back(buffer);
        return true;
    }
    bool ReadOverlapped(IoBuffer *) override { return false; }
    int GetHandle() const override { return -1; }
    std::uintptr_t GetCompletionKey() const override { return 0; }
    void OnRecv(const IoResult &) override {}
    void OnSend(const IoResult &) override {}
    void OnClose() override {}
    // The oldest write's end is handled; the one waiting behind it begins.
    void EndOldestWrite()
    {
        IoBuffer *buffer = started.front();
        started.pop_front();
        CompleteIo(buffer, {}, buffer->length);
    }
};
} // namespace

// The port holds a write back until the end of the one before is handled
// (324 ms late under load): the line's time counts from when that write
// begins, so the next does not follow it back to back once the port is free.
TEST_F(LinkFixture, AWriteThePortHoldsBackCountsFromWhenItBegins)
{
    constexpr std::int64_t kFrameMsAt115200 = 4; // 39 bytes, rounded up
    auto port = std::make_shared<HeldBackPort>(now);
    link->AttachSerial(port, 115200);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    for (int i = 0; i < 4; ++i)
        link->SendCommand(0x0100, std::span<const std::uint8_t>());
    ASSERT_EQ(port->begunAt.size(), 1u);
    AdvanceTo(60); // the second's turn came: the port holds it behind the first
    ASSERT_EQ(port->begunAt.size(), 1u);
    now = 384;
    port->EndOldestWrite();
    ASSERT_EQ(port->begunAt.size(), 2u);
    // From now on the port handles each end at once.
    while (now < 1000) {
        now += 1;
        link->SenderStep();
        while (!port->started.empty())
            port->EndOldestWrite();
    }
    ASSERT_EQ(port->begunAt.size(), 4u);
    for (std::size_t i = 1; i < port->begunAt.size(); ++i)
        EXPECT_GE(port->begunAt[i], port->begunAt[i - 1] + kFrameMsAt115200 + 50) << "write " << i;
}

// A query the port still begins writing as its line goes (held behind the
// write before it) is answered on nothing: it is never awaited, as those
// that left on the line are given up.
TEST_F(LinkFixture, AQueryThePortBeginsAfterItsLineWentIsNeverAwaited)
{
    std::vector<std::string> told;
    link->SetSettingQueryObserver(
        {[&](const SettingQuestion &) { told.emplace_back("left"); }, [&] { told.emplace_back("all given up"); }});
    auto port = std::make_shared<HeldBackPort>(now);
    link->AttachSerial(port, 115200);
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    link->SendCommand(0x0100, CommandFrame::blankParams());
    CommandFrame::Params query = CommandFrame::blankParams();
    query[0] = 0x02;
    query[1] = 0x10;
    link->SendCommand(CMD_GET_INPUT_SIGNAL, query);
    AdvanceTo(60); // its turn came: the port holds it behind the first
    ASSERT_EQ(port->begunAt.size(), 1u);
    link->CloseSerial();
    port->EndOldestWrite();
    ASSERT_EQ(port->begunAt.size(), 2u);
    EXPECT_EQ(told, std::vector<std::string>{"all given up"});
}

TEST_F(LinkFixture, SerialReplySplitOverReadsIsDeliveredOnce)
{
    const auto reply = FrameBytes(CommandFrame::build(0x0107, CommandFrame::blankParams()));
    link->OnSerialBytes(std::span<const std::uint8_t>(reply).first(10));
    link->OnSerialBytes(std::span<const std::uint8_t>(reply).subspan(10));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].id(), 0x0107);
}

// ---------------------------------------------------------------- bad bytes and the command log

namespace {

std::vector<std::uint8_t> BadPackage()
{
    auto bytes = LargePackage::buildChunk(LargePackageKind::Package, 0, 10, std::vector<std::uint8_t>(10, 7)).bytes();
    bytes[LargePackage::kChecksumOffset] ^= 0x5A;
    return {bytes.begin(), bytes.end()};
}

struct FloodCase {
    const char *name;
    std::function<void(CFXSocket &, std::function<void()> tick)> flood;
};

} // namespace

class BadPackageFlood : public LinkFixture, public testing::WithParamInterface<FloodCase> {};

// A processor (or someone sending from its address) can produce bad packages
// at will; each used to write a 1344-byte dump (11 KB of log).
TEST_P(BadPackageFlood, LeavesLessThanAMegabyteOfLog)
{
    QTemporaryDir dir;
    QDateTime clock(QDate(2026, 3, 5), QTime(10, 0));
    QuarnLog log(" Command", dir.path(), [&] { return clock; });
    g_pCmdLog.store(&log);
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    GetParam().flood(*link, [&] { clock = clock.addMSecs(15); });
    g_pCmdLog.store(nullptr);
    const qint64 size = QFileInfo(log.currentPath()).size();
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 1024 * 1024) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Links, BadPackageFlood,
    testing::Values(
        FloodCase{"15 s of UDP datagrams from the processor's address",
                  [](CFXSocket &link, std::function<void()> tick) {
                      const auto bad = BadPackage();
                      for (int i = 0; i < 1000; ++i, tick())
                          link.ParseUdpRecv(bad, From("127.0.0.2"));
                  }},
        FloodCase{"a TCP stream of package starts, resynchronised byte by byte",
                  [](CFXSocket &link, std::function<void()> tick) {
                      const auto &magic = LargePackage::magic(LargePackageKind::Package);
                      std::vector<std::uint8_t> stream;
                      while (stream.size() < 16 * 1024)
                          stream.insert(stream.end(), magic.begin(), magic.end());
                      for (std::size_t at = 0; at < stream.size(); at += 1024, tick())
                          link.OnTcpBytes(std::span<const std::uint8_t>(stream).subspan(at, 1024));
                  }}),
    [](const testing::TestParamInfo<FloodCase> &info) { return std::string(info.index ? "Tcp" : "Udp"); });
