// Opening the serial and TCP links where it fails before any byte moves.
// The links themselves run against the simulator in tests/sim/net.
#include "device/link/CFXSocket.h"
#include "device/link/IocpPool.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace slate;

namespace {

struct LinkOpening : testing::Test {
    IocpPool pool{2};
    std::mutex lock;
    std::condition_variable reported;
    std::vector<bool> linkStates;
    std::vector<LinkState> reports; // whole, `closed` too
    std::unique_ptr<CFXSocket> link;

    void SetUp() override
    {
        LinkSettings s;
        s.runSender = false;
        s.ioPool = &pool;
        s.reopenPauseMs = 0;
        link = std::make_unique<CFXSocket>(s);
        link->RegisterCallback(
            [this](const ReplyRecord &r) {
                std::lock_guard l(lock);
                linkStates.push_back(std::get<LinkState>(r).up);
                reports.push_back(std::get<LinkState>(r));
                reported.notify_all();
            },
            KEY_LINK_STATE);
    }
    std::vector<bool> States()
    {
        std::lock_guard l(lock);
        return linkStates;
    }
    std::vector<LinkState> Reports()
    {
        std::lock_guard l(lock);
        return reports;
    }
    // Waits for a report from a worker thread.
    bool SomethingReported()
    {
        std::unique_lock l(lock);
        return reported.wait_for(l, std::chrono::seconds(5), [this] { return !reports.empty(); });
    }
    void ClearReports()
    {
        std::lock_guard l(lock);
        linkStates.clear();
        reports.clear();
    }
};

} // namespace

TEST_F(LinkOpening, SerialPortThatCannotOpenLeavesTheLinkDownAndSaysWhy)
{
    struct Case {
        const char *what;
        std::function<bool()> open;
        std::errc reason;
    };
    const Case cases[] = {
        {"port 0", [&] { return link->OpenSerial(0, 115200); }, std::errc::invalid_argument},
        {"no device for the number", [&] { return link->OpenSerial(100, 115200); }, std::errc::no_such_device},
        {"not a tty", [&] { return link->OpenSerialDevice(QStringLiteral("/dev/null"), 115200); },
         std::errc::inappropriate_io_control_operation},
        {"absent", [&] { return link->OpenSerialDevice(QStringLiteral("/dev/ttyUSB-none"), 115200); },
         std::errc::no_such_file_or_directory},
    };
    for (const Case &c : cases) {
        link->SetConnected(true);
        linkStates.clear();
        EXPECT_FALSE(c.open()) << c.what;
        EXPECT_EQ(link->SerialOpenError(), c.reason) << c.what;
        EXPECT_FALSE(link->IsConnected()) << c.what;
        EXPECT_FALSE(link->IsSerialOpen()) << c.what;
        // Only the TCP close that comes first reports.
        EXPECT_EQ(States(), std::vector<bool>{false}) << c.what;
    }
}

TEST_F(LinkOpening, TcpConnectToNoAddressFailsAtOnce)
{
    for (const char *text : {"", "192.168.1", "256.1.1.1", "host.example", "127.0.0.1:61213"}) {
        linkStates.clear();
        int calls = 0;
        bool result = true;
        const auto caller = std::this_thread::get_id();
        EXPECT_FALSE(link->ConnectTcp(QString::fromLatin1(text), kTcpLinkPort, kTcpConnectTimeoutMs, [&](bool ok) {
            ++calls;
            result = ok;
            EXPECT_EQ(std::this_thread::get_id(), caller);
        })) << text;
        EXPECT_EQ(calls, 1) << text;
        EXPECT_FALSE(result) << text;
        EXPECT_EQ(States(), std::vector<bool>{false}) << text;
        EXPECT_FALSE(link->IsTcpConnected());
    }
}

TEST_F(LinkOpening, NoWorkerPoolNoLink)
{
    pool.Stop();
    EXPECT_FALSE(link->ConnectTcp(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(AsySocket::Create(&pool, {}), nullptr);
    EXPECT_EQ(AsySocket::Create(nullptr, {}), nullptr);
}

// A valid address, but no socket can be made for it (the worker pool has
// ended): the link that was up is reported down, and the caller told.
TEST_F(LinkOpening, ATcpSocketThatCannotBeMadeReportsTheLinkDown)
{
    link->SetConnected(true);
    pool.Stop();
    linkStates.clear();
    int calls = 0;
    bool result = true;
    EXPECT_FALSE(link->ConnectTcp(QStringLiteral("127.0.0.1"), kTcpLinkPort, kTcpConnectTimeoutMs, [&](bool ok) {
        ++calls;
        result = ok;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(States(), std::vector<bool>{false});
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(link->IsTcpConnected());
}

TEST_F(LinkOpening, LossOfAPortThatIsNotTheLinksChangesNothing)
{
    link->SetLinkType(CFXSocket::Serial);
    link->SetConnected(true);
    linkStates.clear();
    auto stranger = CSerialPort::Create();
    link->OnSerialPortLost(stranger.get());
    link->OnSerialPortLost(nullptr);
    EXPECT_TRUE(link->IsConnected());
    EXPECT_TRUE(States().empty());
}

// The serial link closed (COM Disconnect): not connected any more, and
// reported down, so nothing waits for answers that cannot come; a serial
// port closed beside the network link leaves that link as it is.
TEST_F(LinkOpening, ClosingTheSerialLinkLeavesItDownAndReportsIt)
{
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
    for (bool linkIsSerial : {true, false}) {
        SCOPED_TRACE(linkIsSerial ? "the serial link" : "beside the network link");
        ASSERT_TRUE(link->OpenSerialDevice(QString::fromLatin1(name.data()), 115200));
        if (!linkIsSerial)
            link->SetLinkType(CFXSocket::Network);
        linkStates.clear();
        link->CloseSerial();
        EXPECT_FALSE(link->IsSerialOpen());
        EXPECT_EQ(link->IsConnected(), !linkIsSerial);
        EXPECT_EQ(States(), linkIsSerial ? std::vector<bool>{false} : std::vector<bool>{});
    }
    ::close(slave);
    ::close(master);
}

// The link's own closes (a Disconnect of the network or the serial line,
// the TCP link closed) are reported down as closed; a serial line that
// hangs up is reported down as lost.
TEST_F(LinkOpening, ItsOwnClosesAreReportedAsClosedAndALossAsLost)
{
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
    ::close(slave);
    const struct {
        const char *name;
        std::function<void()> close;
    } closes[] = {
        {"CloseUdp", [&] { link->CloseUdp(); }},
        {"CloseTcp", [&] { link->CloseTcp(); }},
        {"CloseSerial", [&] { link->CloseSerial(); }},
    };
    for (const auto &c : closes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link->OpenSerialDevice(QString::fromLatin1(name.data()), 115200));
        ClearReports();
        c.close();
        EXPECT_FALSE(link->IsConnected());
        EXPECT_EQ(Reports(), (std::vector<LinkState>{{false, true}}));
        link->CloseSerial();
    }

    ASSERT_TRUE(link->OpenSerialDevice(QString::fromLatin1(name.data()), 115200));
    ClearReports();
    ::close(master); // the line hangs up
    ASSERT_TRUE(SomethingReported());
    EXPECT_EQ(Reports(), (std::vector<LinkState>{{false, false}}));
}

// Reset To Default closes the TCP link alone: a command link up beside it
// (a serial line here, the UDP channel in the window's tests) stays
// connected, unreported; with none, it is CloseTcp.
TEST_F(LinkOpening, ClosingTheTcpLinkAloneLeavesACommandLinkBesideItUp)
{
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
    ASSERT_TRUE(link->OpenSerialDevice(QString::fromLatin1(name.data()), 115200));
    ClearReports();
    link->CloseTcpAlone();
    EXPECT_TRUE(link->IsConnected());
    EXPECT_TRUE(Reports().empty());

    link->CloseSerial();
    ClearReports();
    link->CloseTcpAlone();
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(Reports(), (std::vector<LinkState>{{false, true}}));
    ::close(slave);
    ::close(master);
}

TEST(CSerialPort, ClosedPortDropsWritesAndOpensOnlyOnce)
{
    auto port = CSerialPort::Create();
    const std::uint8_t bytes[3] = {1, 2, 3};
    port->WriteBytes(bytes); // nothing open: gone without a trace
    EXPECT_EQ(port->QueuedWrites(), 0u);
    EXPECT_FALSE(port->Open(0, 9600));
    EXPECT_FALSE(port->OpenDevice(QStringLiteral("/dev/null"), 9600));
    EXPECT_EQ(port->LastError(), std::errc::already_connected);
}
