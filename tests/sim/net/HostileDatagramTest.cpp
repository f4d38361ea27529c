// Datagrams from a stranger on the same network: the link on 127.0.0.1, the
// processor (simulator) on 127.0.0.2, the stranger on 127.0.0.3.
#include "device/link/CFXSocket.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

using namespace slate;
using sim::ProcessorSimulator;
using namespace std::chrono_literals;

namespace {

// How long a test waits for the link or the simulator before it fails.
constexpr auto kHostileLimit = 10s;
using Endpoint = asio::ip::udp::endpoint;
using Bytes = std::vector<std::uint8_t>;

// Builds a whole command frame with the given id. The six-byte MAC is 0x02 0xEE followed by
// macTail, high byte first, in params 3 to 8, and the IPv4 address is in params 9 to 12. For
// macTail 0x0102 the MAC is 02 EE 00 00 01 02.
Bytes Frame(std::uint16_t id, std::uint32_t macTail, std::array<std::uint8_t, 4> ip)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 0;
    const std::array<std::uint8_t, 6> mac{0x02, 0xEE, std::uint8_t(macTail >> 24), std::uint8_t(macTail >> 16),
                                          std::uint8_t(macTail >> 8), std::uint8_t(macTail)};
    std::copy(mac.begin(), mac.end(), p.begin() + 3);
    std::copy(ip.begin(), ip.end(), p.begin() + 9);
    const auto f = CommandFrame::build(id, p);
    return {f.bytes().begin(), f.bytes().end()};
}

// A plain socket on the stranger's address: it sends what it likes and
// counts what comes back.
struct Stranger {
    asio::io_context io;
    // Port 0 lets the system pick a free port on the stranger's address.
    asio::ip::udp::socket socket{io, Endpoint(asio::ip::make_address_v4("127.0.0.3"), 0)};

    void Send(const Bytes &bytes, const Endpoint &to) { socket.send_to(asio::buffer(bytes), to); }
    // Datagrams that arrive within `quiet` of each other.
    std::vector<Bytes> Drain(std::chrono::milliseconds quiet)
    {
        std::vector<Bytes> got;
        pollfd pfd{socket.native_handle(), POLLIN, 0};
        // Each poll waits up to quiet ms and every arrival starts a new wait, so draining ends
        // only after a gap of quiet with nothing received.
        while (::poll(&pfd, 1, int(quiet.count())) > 0) {
            Bytes buffer(4096);
            // Reads into a 4096-byte buffer, then trims it to the length received.
            buffer.resize(socket.receive(asio::buffer(buffer)));
            got.push_back(std::move(buffer));
        }
        return got;
    }
};

struct HostileHost : testing::Test {
    ProcessorSimulator sim{"127.0.0.2"};
    Stranger stranger;
    std::unique_ptr<CFXSocket> link;
    // found is filled by the link's callback and read by the test, so both sides take lock; the
    // reply count and its time are atomics for the same reason.
    std::mutex lock;
    std::vector<DeviceFound> found;
    std::atomic<int> replies{0};
    std::atomic<std::int64_t> lastReplyNs{0};

    void SetUp() override { ASSERT_TRUE(sim.Start()); }

    void Connect(LinkSettings s = {})
    {
        // Port 0 on both channels takes free ports, and the broadcast address points at the
        // simulator so a search reaches it.
        s.commandPort = 0;
        s.searchPort = 0;
        s.processorPort = sim.Port();
        s.broadcastAddress = QStringLiteral("127.0.0.2");
        s.queueSpacingMs = 5;
        s.searchRoundMs = 60'000; // a round stays open for the whole test
        // Every frame becomes a reply keyed by its own id, so the callback on 0x0107 below counts
        // each 0x0107 frame the link accepts.
        s.decoder = [](const CommandFrame &f) {
            return std::vector<DeliveredReply>{{std::int16_t(f.id()), LinkState{}}};
        };
        link = std::make_unique<CFXSocket>(s);
        link->RegisterCallback(
            [this](const ReplyRecord &r) {
                std::lock_guard l(lock);
                // std::get throws if the record holds anything other than a DeviceFound.
                found.push_back(std::get<DeviceFound>(r));
            },
            KEY_DEVICE_FOUND);
        link->RegisterCallback(
            [this](const ReplyRecord &) {
                // Keeps the steady-clock time of the latest reply for ReplyDelay.
                lastReplyNs = std::chrono::steady_clock::now().time_since_epoch().count();
                ++replies;
            },
            0x0107);
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    Endpoint CommandEndpoint() const { return link->CommandChannel().LocalEndpoint(); }

    // The processor's reply to a poll, sent after everything before it.
    std::chrono::microseconds ReplyDelay()
    {
        // The poll is queued behind every flood datagram already sent, so the delay measures how
        // long the link takes to work through them.
        const int before = replies;
        const auto sent = std::chrono::steady_clock::now();
        sim.SendTo(Frame(0x0107, 0, {0, 0, 0, 0}), CommandEndpoint());
        // Returns an hour when no reply comes within 60 s, so any check against 1 s fails.
        if (!ProcessorSimulator::WaitFor([&] { return replies > before; }, 60s))
            return std::chrono::hours(1);
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(lastReplyNs.load())) - sent);
    }
};

} // namespace

TEST_F(HostileHost, HijackDatagramChangesNothing)
{
    Connect();
    Bytes datagram = Frame(WIRE_SEARCH, 1, {127, 0, 0, 3});
    const Bytes where = Frame(WIRE_WHERE_IS_HOST, 1, {127, 0, 0, 3});
    datagram.insert(datagram.end(), where.begin(), where.end());
    stranger.Send(datagram, CommandEndpoint());
    EXPECT_EQ(stranger.Drain(300ms).size(), 1u); // its question was answered, once

    // A command must still be acknowledged by the real processor, and the peer address, device
    // list and found reports must stay untouched.
    link->SendCommand(0x0100, CommandFrame::blankParams());
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return link->QueueCounters().acknowledgedCommands == 1; }, kHostileLimit));
    EXPECT_EQ(link->PeerIp(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(link->Search().Devices().empty());
    std::lock_guard l(lock);
    EXPECT_TRUE(found.empty());
}

// 300 KB of search frames, each datagram 75 answers of new MACs and a "where
// is the host" that closes a round: outside a search, and within one.
TEST_F(HostileHost, SearchFloodBarelyDelaysTheProcessorsReply)
{
    for (const bool searching : {false, true}) {
        SCOPED_TRACE(searching ? "within a search" : "outside a search");
        // Connect builds a new link on each pass and link.reset() closes it, so each pass starts
        // with a fresh link.
        Connect();
        if (searching) {
            ASSERT_TRUE(link->StartSearchChannel(QStringLiteral("127.0.0.1")));
            ASSERT_TRUE(link->StartSearch());
        }
        std::uint32_t mac = 0;
        std::size_t sent = 0;
        // Each datagram is 75 search frames, each with a new MAC and an address built from its low
        // bytes, then one where-is-host; datagrams are sent until 300 × 1024 bytes have gone.
        for (int d = 0; sent < 300 * 1024; ++d) {
            Bytes datagram;
            for (int k = 0; k < 75; ++k) {
                ++mac;
                const Bytes f = Frame(WIRE_SEARCH, mac, {127, 0, std::uint8_t(mac >> 8), std::uint8_t(mac)});
                datagram.insert(datagram.end(), f.begin(), f.end());
            }
            const Bytes where = Frame(WIRE_WHERE_IS_HOST, ++mac, {127, 0, 0, 3});
            datagram.insert(datagram.end(), where.begin(), where.end());
            stranger.Send(datagram, CommandEndpoint());
            sent += datagram.size();
        }
        const auto delay = ReplyDelay();
        // Records the measured delay in the test report.
        RecordProperty(searching ? "delay_us_searching" : "delay_us", int(delay.count()));
        // A guard against the old minutes-long stall; the figure itself is
        // measured by the benchmark.
        EXPECT_LT(delay, 1s) << delay.count() << " us";
        // However many MACs the flood carries, the device list never grows past kMaxFoundDevices,
        // and outside a search it stays empty.
        EXPECT_LE(link->Search().Devices().size(), DeviceSearch::kMaxFoundDevices);
        if (!searching) {
            EXPECT_TRUE(link->Search().Devices().empty());
        }
        link.reset();
    }
}

TEST_F(HostileHost, ReflectionGetsAtMostOneAnswer)
{
    Connect();
    ASSERT_TRUE(link->StartSearchChannel(QStringLiteral("127.0.0.1")));
    Bytes questions;
    // 76 where-is-host questions go in one datagram, sent three times to each of the command and
    // search channels: 456 questions in six datagrams, and the stranger may get only one answer.
    for (int k = 0; k < 76; ++k) {
        const Bytes f = Frame(WIRE_WHERE_IS_HOST, std::uint32_t(k), {127, 0, 0, 3});
        questions.insert(questions.end(), f.begin(), f.end());
    }
    for (int round = 0; round < 3; ++round) {
        stranger.Send(questions, CommandEndpoint());
        stranger.Send(questions, link->SearchChannel().LocalEndpoint());
    }
    EXPECT_EQ(stranger.Drain(300ms).size(), 1u);
}

TEST_F(HostileHost, DatagramLongerThanTheBufferIsDropped)
{
    Connect();
    Bytes datagram = Frame(0x0107, 0, {0, 0, 0, 0});
    // kDatagramSize + 200 bytes must be dropped whole; no reply may come from the frame at its
    // start.
    datagram.resize(UdpChannel::kDatagramSize + 200, 0x00);
    sim.SendTo(datagram, CommandEndpoint());
    datagram.resize(UdpChannel::kDatagramSize); // exactly full: whole
    sim.SendTo(datagram, CommandEndpoint());
    // Exactly one reply, from the full-size datagram, so the zeros after its frame do not stop it
    // being read; the 100 ms pause gives any second reply time to show.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return replies == 1; }, kHostileLimit));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(replies, 1);
}
