// The serial link on a pseudo-terminal and the TCP link on loopback, against
// the simulated processor, through the worker pool as the program runs them.
#include "device/link/CFXSocket.h"
#include "support/RecordingLink.h"
#include "device/link/IocpPool.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"
#include "sim/procsim/SimTcpSide.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <vector>

using namespace slate;
using slate::testing_support::RecordingLink;
using sim::ProcessorSimulator;
using namespace std::chrono_literals;

namespace {

constexpr auto kStreamLimit = 10s;
constexpr auto kSettle = 150ms; // time for a report that must not come

using DatagramBytes = std::vector<std::uint8_t>;

// Puts tag in the first parameter byte, the only byte the tests read back, so frames can be told
// apart and their order checked.
CommandFrame TaggedFrame(std::uint16_t id, int tag)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(tag);
    return CommandFrame::build(id, p);
}

DatagramBytes BytesOf(const CommandFrame &f) { return {f.bytes().begin(), f.bytes().end()}; }

// Fills a package of the fixed size: magic at the start, one tagged 0x0107 frame per tag packed
// from the data offset, then the count byte, and last the checksum, taken once everything else is
// in place.
DatagramBytes ReplyPackage(const std::vector<int> &tags)
{
    // The processor groups replies in a package: count frames from byte 14.
    std::array<std::uint8_t, LargePackage::kSize> p{};
    const auto &magic = LargePackage::magic(LargePackageKind::Package);
    std::copy(magic.begin(), magic.end(), p.begin());
    std::size_t at = LargePackage::kDataOffset;
    for (int tag : tags) {
        const auto f = TaggedFrame(0x0107, tag);
        std::copy(f.bytes().begin(), f.bytes().end(), p.begin() + std::ptrdiff_t(at));
        at += CommandFrame::kSize;
    }
    p[LargePackage::kCountOffset] = std::uint8_t(tags.size());
    p[LargePackage::kChecksumOffset] = LargePackage::checksumOf(p);
    return {p.begin(), p.end()};
}

// A free loopback port where nothing listens: connects are refused.
std::uint16_t RefusingPort()
{
    // The OS picks a free port for the listener bound to port 0; the listener closes when the
    // function returns, leaving nothing listening there.
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.2"), 0));
    return probe.local_endpoint().port();
}

// The link on its own worker pool; replies decode to the frame itself.
struct StreamLink : RecordingLink {
    IocpPool pool{2};
    ProcessorSimulator processor{"127.0.0.2"};

    void SetUp() override
    {
        // Short spacing and reopen pause keep the tests quick; NoReplies makes each reply decode
        // to its own frame, so decoded holds the raw frames.
        LinkSettings s;
        s.ioPool = &pool;
        s.serialSpacingMs = 2;
        s.reopenPauseMs = 5;
        s.commandPort = 0;
        s.searchPort = 0;
        MakeLink(s, NoReplies);
    }

    // The first parameter byte of every decoded frame, in arrival order, read under the fixture's
    // lock.
    std::vector<int> DecodedTags()
    {
        std::lock_guard l(lock);
        std::vector<int> tags;
        for (const auto &f : decoded)
            tags.push_back(f.params()[0]);
        return tags;
    }
    bool WaitForDecoded(std::size_t n)
    {
        return ProcessorSimulator::WaitFor([&] { return DecodedCount() >= n; }, kStreamLimit);
    }
    bool WaitForStates(std::size_t n)
    {
        return ProcessorSimulator::WaitFor([&] { return LinkStates().size() >= n; }, kStreamLimit);
    }
};

// ---------------------------------------------------------------- serial line

struct SerialLink : StreamLink {
    sim::SimSerialSide line{processor};

    void SetUp() override
    {
        StreamLink::SetUp();
        // The pseudo-terminal must exist before the link can open its device path.
        ASSERT_TRUE(line.Start());
        ASSERT_TRUE(link->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 115200))
            << link->SerialOpenError().message();
        std::lock_guard l(lock);
        linkStates.clear(); // the TCP close of the opening
    }
};

struct SerialChunks : SerialLink, testing::WithParamInterface<std::size_t> {};

TEST_P(SerialChunks, FramesAndPackagesWrittenInPiecesAreDispatchedOnceEach)
{
    // The run is eight frames, a package of three frames and one more frame, twelve tags in order,
    // so cuts land inside frames, inside the package and across their borders.
    DatagramBytes run;
    std::vector<int> expected;
    for (int tag = 1; tag <= 8; ++tag) {
        const auto f = BytesOf(TaggedFrame(0x0107, tag));
        run.insert(run.end(), f.begin(), f.end());
        expected.push_back(tag);
    }
    const auto package = ReplyPackage({20, 21, 22});
    run.insert(run.end(), package.begin(), package.end());
    expected.insert(expected.end(), {20, 21, 22});
    const auto last = BytesOf(TaggedFrame(0x0107, 30));
    run.insert(run.end(), last.begin(), last.end());
    expected.push_back(30);

    const std::size_t chunk = GetParam();
    // Cut into pieces of chunk bytes; the last piece takes whatever is left, through the min.
    for (std::size_t at = 0; at < run.size(); at += chunk)
        line.Send(DatagramBytes(run.begin() + std::ptrdiff_t(at), run.begin() + std::ptrdiff_t(std::min(run.size(), at + chunk))));
    ASSERT_TRUE(WaitForDecoded(expected.size()));
    // Wait past the expected count, so a frame dispatched twice would still show up in the tags.
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(DecodedTags(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SerialChunks, testing::Values(1, 7, 39, 50));

TEST_F(SerialLink, PackageSplitAnywhereArrivesOnce)
{
    const auto package = ReplyPackage({1, 2});
    // Inside the magic, at its end, inside the first frame, in the middle, one byte short.
    const std::vector<std::size_t> cuts{1, 5, 8, 14, 30, 700, 1359};
    for (std::size_t cut : cuts) {
        const std::size_t before = DecodedCount();
        line.Send(DatagramBytes(package.begin(), package.begin() + std::ptrdiff_t(cut)));
        std::this_thread::sleep_for(20ms); // read apart from the rest
        line.Send(DatagramBytes(package.begin() + std::ptrdiff_t(cut), package.end()));
        // The package holds two frames, so each cut must add exactly two.
        ASSERT_TRUE(WaitForDecoded(before + 2)) << cut;
    }
    std::this_thread::sleep_for(kSettle);
    // Seven cuts of two frames each: 14 in all, none doubled.
    EXPECT_EQ(DecodedCount(), 2 * cuts.size());
}

TEST_F(SerialLink, CommandsArriveWholeAndRequestsAreAnsweredWithoutAcknowledgement)
{
    // The processor answers 0x0250 with one frame tagged 0x77, so that answer is the only reply
    // expected.
    processor.SetResponder(0x0250, [](const CommandFrame &, const sim::SimState &) {
        return std::vector<sim::Answer>{BytesOf(TaggedFrame(0x0250, 0x77))};
    });
    link->SendCommand(0x0250, TaggedFrame(0x0250, 5).params());
    std::array<std::uint8_t, LargePackage::kDataSize> data{};
    data.fill(0xA5);
    // A caption chunk of all 0xA5 bytes, which goes out as a package rather than a frame.
    link->SendCaption(0x1000, 1344, data);

    // The line keeps what it received; exactly one frame and one package means the link wrote each
    // once and whole.
    ASSERT_TRUE(ProcessorSimulator::WaitFor(
        [&] { return line.Frames().size() == 1 && line.Packages().size() == 1; }, kStreamLimit));
    EXPECT_EQ(BytesOf(line.Frames()[0]), BytesOf(TaggedFrame(0x0250, 5)));
    const auto caption = LargePackage::buildChunk(LargePackageKind::Caption, 0x1000, 1344, data);
    EXPECT_EQ(line.Packages()[0], DatagramBytes(caption.bytes().begin(), caption.bytes().end()));

    ASSERT_TRUE(WaitForDecoded(1));
    std::this_thread::sleep_for(kSettle);
    std::lock_guard l(lock);
    ASSERT_EQ(decoded.size(), 1u); // the answer, and no 0x0400
    EXPECT_EQ(decoded[0].id(), 0x0250);
    EXPECT_EQ(decoded[0].params()[0], 0x77);
}

TEST_F(SerialLink, AnswersAreSpoiledByTheProcessorsFaultKnobs)
{
    processor.SetResponder(0x0250, [](const CommandFrame &, const sim::SimState &) {
        return std::vector<sim::Answer>{BytesOf(TaggedFrame(0x0250, 0x77))};
    });
    // The line answers a frame before it lists it, so each fault is taken by its own frame.
    const ProcessorSimulator::Fault faults[] = {ProcessorSimulator::Fault::Drop, ProcessorSimulator::Fault::Corrupt,
                                                ProcessorSimulator::Fault::Duplicate};
    // Each fault is armed and then used up by the next frame before the following fault is set;
    // waiting for the frame count to reach tag keeps that order.
    std::uint8_t tag = 1;
    for (const auto fault : faults) {
        processor.SetFault(fault, 1);
        link->SendCommand(0x0250, TaggedFrame(0x0250, tag).params());
        ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return line.Frames().size() == tag; }, kStreamLimit));
        ++tag;
    }

    // Wait for two, then settle, so a third frame would still be counted.
    ASSERT_TRUE(WaitForDecoded(2));
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(DecodedCount(), 2u); // dropped, corrupted (refused by its sum), then twice
}

TEST_F(SerialLink, OtherEndClosingReportsTheLinkDownOnce)
{
    ASSERT_TRUE(link->IsConnected());
    // The pseudo-terminal's far end goes away; the link must notice it on its own.
    line.Hangup();
    ASSERT_TRUE(WaitForStates(1));
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(LinkStates(), std::vector<bool>{false});
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(link->IsSerialOpen());
}

TEST_F(SerialLink, LostPortLeavesANetworkLinkAlone)
{
    link->SetLinkType(CFXSocket::Network); // switched over without closing the port
    line.Hangup();
    // Only the serial port is checked here: with the link type set to Network, the lost port must
    // not count as the link going down.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return !link->IsSerialOpen(); }, kStreamLimit));
    std::this_thread::sleep_for(kSettle);
    EXPECT_TRUE(LinkStates().empty());
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(SerialLink, PortIsHeldAloneAndOpensAgainAfterItsOwnerLetsGo)
{
    LinkSettings s;
    // A second link sharing the pool, with runSender off, used only to try the port.
    s.runSender = false;
    s.ioPool = &pool;
    CFXSocket other(s);
    // The fixture's link holds the port, so opening it again fails with device_or_resource_busy
    // and leaves this link down.
    EXPECT_FALSE(other.OpenSerialDevice(QString::fromStdString(line.DevicePath()), 115200));
    EXPECT_EQ(other.SerialOpenError(), std::errc::device_or_resource_busy);
    EXPECT_FALSE(other.IsConnected());

    // Reopening by the owner (a new rate) lets go of the port first.
    ASSERT_TRUE(link->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 250000));
    link->CloseSerial();
    EXPECT_FALSE(link->IsConnected()); // its own serial link is down once the port is closed
    // With the owner's port closed, the second link takes it at yet another rate.
    EXPECT_TRUE(other.OpenSerialDevice(QString::fromStdString(line.DevicePath()), 9600));
}

// A busy slow line left for another port, or for the same port at another
// rate: the writes still waiting for the old line never go out on the new
// one, and each is told at once that it never leaves.
TEST_F(SerialLink, WritesWaitingForALineThatIsGoneNeverReachTheNextOne)
{
    // A second pseudo-terminal, the other port of the first case.
    sim::SimSerialSide otherLine{processor};
    ASSERT_TRUE(otherLine.Start());
    struct Case {
        const char *what;
        sim::SimSerialSide *next;
    };
    constexpr int kWaiting = 20;
    constexpr int kMarker = 0xEE;
    for (const Case c : {Case{"another port", &otherLine}, Case{"the same port, another rate", &line}}) {
        SCOPED_TRACE(c.what);
        // At 1200 baud writes leave slowly, so they pile up waiting when the line is switched.
        ASSERT_TRUE(link->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 1200));
        std::atomic<int> told{0};
        for (int tag = 0; tag < kWaiting; ++tag)
            link->SendCommand(0x0100, TaggedFrame(0x0100, tag).params(), [&told](std::int64_t) { ++told; });
        ASSERT_TRUE(link->OpenSerialDevice(QString::fromStdString(c.next->DevicePath()), 9600));
        // Checked right after the switch returns, with no wait: every waiting write has already
        // been told.
        EXPECT_EQ(told.load(), kWaiting);

        // The marker 0xEE lies above every waiting tag 0 to 19, so once it arrives, the tags below
        // 20 seen on the new line are the old writes.
        link->SendCommand(0x0100, TaggedFrame(0x0100, kMarker).params());
        const auto framesUpToMarker = [&] {
            std::vector<int> tags;
            for (const CommandFrame &f : c.next->Frames())
                if (f.id() == 0x0100)
                    tags.push_back(f.params()[0]);
            return tags;
        };
        ASSERT_TRUE(ProcessorSimulator::WaitFor(
            [&] {
                const auto tags = framesUpToMarker();
                return std::find(tags.begin(), tags.end(), kMarker) != tags.end();
            },
            kStreamLimit));
        const auto tags = framesUpToMarker();
        const auto old = std::count_if(tags.begin(), tags.end(), [](int tag) { return tag < kWaiting; });
        // On another port none of the old writes may appear; on the same port some went out at
        // 1200 baud before the switch and are read there too.
        if (c.next == &otherLine)
            EXPECT_EQ(old, 0);
        else
            EXPECT_LT(old, kWaiting); // those that left before, one each 375 ms at 1200 baud
    }
    link->CloseSerial();
    otherLine.Stop();
}

// ---------------------------------------------------------------- TCP link

struct TcpLink : StreamLink {
    // Port 0 lets the OS choose; the chosen one is read back with Port().
    sim::SimTcpSide peer{processor, "127.0.0.2", 0};

    void SetUp() override
    {
        StreamLink::SetUp();
        ASSERT_TRUE(peer.Start());
    }

    // Connects and waits for the outcome.
    bool Connect(std::uint16_t port, int timeoutMs = kTcpConnectTimeoutMs,
                 const QString &address = QStringLiteral("127.0.0.2"))
    {
        std::promise<bool> result;
        // Blocks the test until the link calls back with the outcome, up to kStreamLimit.
        link->ConnectTcp(address, port, timeoutMs, [&](bool ok) { result.set_value(ok); });
        auto future = result.get_future();
        EXPECT_EQ(future.wait_for(kStreamLimit), std::future_status::ready);
        return future.get();
    }
};

TEST_F(TcpLink, AZeroPaddedAddressIsTheSamePeer)
{
    // The address rule of the windows: decimal numbers, leading zeros allowed.
    EXPECT_TRUE(Connect(peer.Port(), kTcpConnectTimeoutMs, QStringLiteral("127.000.000.002")));
}

TEST_F(TcpLink, RefusedConnectFailsAndReportsTheLinkDown)
{
    // A refused connect fails and gives a single down report, with no up report before it.
    EXPECT_FALSE(Connect(RefusingPort()));
    EXPECT_EQ(LinkStates(), std::vector<bool>{false});
    EXPECT_FALSE(link->IsTcpConnected());
}

TEST_F(TcpLink, ConnectThatHangsEndsAtItsLimitWithoutHoldingTheCaller)
{
    // A listener whose queue is full drops the handshake, so the connect hangs.
    asio::io_context io;
    asio::ip::tcp::acceptor full(io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.2"), 0));
    full.listen(0);
    asio::ip::tcp::socket filler(io);
    filler.connect(full.local_endpoint());

    std::promise<bool> result;
    auto future = result.get_future();
    // A 300 ms limit; ConnectTcp returns true for a connect started, while the outcome comes later
    // through the callback.
    ASSERT_TRUE(link->ConnectTcp(QStringLiteral("127.0.0.2"), full.local_endpoint().port(), 300,
                                 [&](bool ok) { result.set_value(ok); }));
    EXPECT_EQ(future.wait_for(0ms), std::future_status::timeout); // returned before the outcome
    ASSERT_EQ(future.wait_for(kStreamLimit), std::future_status::ready);
    EXPECT_FALSE(future.get());
    // The timed-out connect reports the link down once, as a refused one does.
    EXPECT_EQ(LinkStates(), std::vector<bool>{false});
}

TEST_F(TcpLink, PeerClosingGivesExactlyOneReport)
{
    ASSERT_TRUE(Connect(peer.Port()));
    EXPECT_TRUE(link->IsTcpConnected());
    // Wait until the peer has accepted, so the close reaches an established connection rather than
    // racing the accept.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return peer.Accepted() == 1; }, kStreamLimit));
    peer.CloseConnections();
    ASSERT_TRUE(WaitForStates(2));
    std::this_thread::sleep_for(kSettle);
    // Up on connect, down on close, and nothing more after the settle time.
    EXPECT_EQ(LinkStates(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(link->IsTcpConnected());
}

TEST_F(TcpLink, PeerResetGivesExactlyOneReport)
{
    ASSERT_TRUE(Connect(peer.Port()));
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return peer.Accepted() == 1; }, kStreamLimit));
    // Reset rather than an orderly close; the link must still report down exactly once.
    peer.ResetConnections();
    ASSERT_TRUE(WaitForStates(2));
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(LinkStates(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(link->IsTcpConnected());
}

TEST_F(TcpLink, ClosingOurselvesReportsOnceAndTheOldSocketStaysQuiet)
{
    ASSERT_TRUE(Connect(peer.Port()));
    // Closing from our side: after the settle time the closed socket must not add a second down
    // report.
    link->CloseTcp();
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(LinkStates(), (std::vector<bool>{true, false}));
}

TEST_F(TcpLink, ANewConnectSupersedesOneUnderWayWithoutItsReport)
{
    asio::io_context io;
    asio::ip::tcp::acceptor full(io, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.2"), 0));
    full.listen(0);
    asio::ip::tcp::socket filler(io);
    filler.connect(full.local_endpoint());

    std::promise<bool> first;
    // This connect hangs on the full listener, with a limit far beyond the test's wait.
    link->ConnectTcp(QStringLiteral("127.0.0.2"), full.local_endpoint().port(), 5000,
                     [&](bool ok) { first.set_value(ok); });
    // A new connect to the real peer ends the hanging one: its callback says false, yet no down
    // report joins the up report.
    ASSERT_TRUE(Connect(peer.Port()));
    auto firstResult = first.get_future();
    ASSERT_EQ(firstResult.wait_for(kStreamLimit), std::future_status::ready);
    EXPECT_FALSE(firstResult.get());
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(LinkStates(), std::vector<bool>{true});
    EXPECT_TRUE(link->IsTcpConnected());
}

TEST_F(TcpLink, PackageWriteReportsSentAndIsAnsweredWithItsUploadStatus)
{
    ASSERT_TRUE(Connect(peer.Port()));
    std::array<std::uint8_t, LargePackage::kDataSize> data{};
    data.fill(0x3C);
    // A package chunk at offset 0x2A00, size 1344, filled with 0x3C.
    link->SendLargePackage(0x2A00, 1344, data);
    // packagesSent counts the link's package-sent reports; one means the write completed.
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return packagesSent.load() == 1; }, kStreamLimit));
    ASSERT_TRUE(WaitForDecoded(1));
    ASSERT_EQ(peer.Packages().size(), 1u);
    std::lock_guard l(lock);
    EXPECT_EQ(decoded[0].id(), 0x0134);
    EXPECT_EQ(decoded[0].params()[4], 0x00);
    EXPECT_EQ(decoded[0].params()[5], 0x2A); // the chunk's offset, low byte first
}

TEST_F(TcpLink, ReplySplitAcrossReadsIsDeliveredOnceAndStrayBytesSwallowNothing)
{
    ASSERT_TRUE(Connect(peer.Port()));
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return peer.Accepted() == 1; }, kStreamLimit));
    const auto package = ReplyPackage({1, 2});
    // The package is cut after 600 bytes, with a pause so the two parts arrive in separate reads.
    peer.Send(DatagramBytes(package.begin(), package.begin() + 600));
    std::this_thread::sleep_for(20ms);
    peer.Send(DatagramBytes(package.begin() + 600, package.end()));
    // A stray frame start and package magic just before a reply.
    DatagramBytes stray{0xED, 0xCB, 0xD1, 0xE2, 0xF3};
    const auto f = BytesOf(TaggedFrame(0x0107, 3));
    stray.insert(stray.end(), f.begin(), f.end());
    // Five stray bytes, then a whole frame tagged 3; the reader must find that frame and not
    // swallow it as part of a false frame or package.
    peer.Send(stray);
    ASSERT_TRUE(WaitForDecoded(3));
    std::this_thread::sleep_for(kSettle);
    // Tags 1 and 2 from the split package and 3 from the frame after the stray bytes, each once.
    EXPECT_EQ(DecodedTags(), (std::vector<int>{1, 2, 3}));
}

// A socket on its own: only package writes report, frames do not.
TEST(AsySocketAlone, PackageWriteReportsAndFrameDoesNot)
{
    IocpPool pool(2);
    ProcessorSimulator processor{"127.0.0.2"};
    sim::SimTcpSide peer{processor, "127.0.0.2", 0};
    ASSERT_TRUE(peer.Start());
    std::atomic<int> sent{0};
    AsySocket::Events events;
    // Counts package-sent events straight from a bare socket, with no link on top.
    events.packageSent = [&](AsySocket *) { ++sent; };
    auto socket = AsySocket::Create(&pool, events);
    ASSERT_TRUE(socket);
    std::promise<bool> connected;
    // A limit of 2000; get() below blocks until the callback gives the outcome.
    socket->Connect(asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.2"), peer.Port()), 0, 2000,
                    [&](bool ok) { connected.set_value(ok); });
    ASSERT_TRUE(connected.get_future().get());

    // A single frame written; after it has arrived and the settle time has passed, the count must
    // still be 0.
    socket->WriteBytes(TaggedFrame(0x0100, 1).bytes());
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return peer.Frames().size() == 1; }, kStreamLimit));
    std::this_thread::sleep_for(kSettle);
    EXPECT_EQ(sent.load(), 0);

    std::array<std::uint8_t, LargePackage::kDataSize> data{};
    const auto package = LargePackage::buildChunk(LargePackageKind::Package, 0, 1344, data);
    // A package-kind chunk of zeros; its write is the one that fires packageSent.
    socket->WriteBytes(package.bytes());
    ASSERT_TRUE(ProcessorSimulator::WaitFor([&] { return sent.load() == 1; }, kStreamLimit));
    socket->Close();
}

} // namespace

namespace {

// The program's shutdown stops and frees the worker pool before the link goes.
TEST(StreamLinkShutdown, LinkOutlivingItsStoppedPoolClosesCleanly)
{
    ProcessorSimulator processor{"127.0.0.2"};
    sim::SimSerialSide line{processor};
    sim::SimTcpSide peer{processor, "127.0.0.2", 0};
    ASSERT_TRUE(line.Start());
    ASSERT_TRUE(peer.Start());
    // Held by unique_ptr so the test sets the order in which pool and link are destroyed.
    auto pool = std::make_unique<IocpPool>(2);
    LinkSettings s;
    s.runSender = false;
    s.ioPool = pool.get();
    auto link = std::make_unique<CFXSocket>(s);

    std::promise<bool> connected;
    link->ConnectTcp(QStringLiteral("127.0.0.2"), peer.Port(), kTcpConnectTimeoutMs,
                     [&](bool ok) { connected.set_value(ok); });
    ASSERT_TRUE(connected.get_future().get());
    // Before shutdown the link holds both a TCP connection and an open serial port on the pool.
    ASSERT_TRUE(link->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 115200));
    link->SetLinkType(CFXSocket::Network);
    ASSERT_TRUE(link->ConnectTcp(QStringLiteral("127.0.0.2"), peer.Port())); // under way at shutdown

    link->CloseTcp();
    // The pool goes first, while the serial port and a connect are still on it.
    pool.reset();
    link.reset(); // the serial port still sits on the stopped pool's context
    // The far end hangs up only after the link is gone, so nothing is left to react to it.
    line.Hangup();
}

} // namespace
