// The network connection's sequences without a window, against the
// simulator on loopback over the real link.
#include "ShellFixture.h"

#include "device/files/SettingsFile.h"
#include "device/link/IocpPool.h"
#include "device/protocol/ReplyIds.h"
#include "shell/NetworkConfig.h"
#include "shell/NetworkConnection.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimSerialSide.h"

#include <mutex>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;

namespace {

struct NetworkSequenceTest : ShellFixture {
    IocpPool pool{2};
    sim::ProcessorSimulator processor{"127.0.0.2", 0};
    std::unique_ptr<NetworkConnection> connection; // on the services' link, once they started
    std::mutex lock;
    std::vector<DeviceFound> found;

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(processor.Start());
        prepare();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        processor.Stop();
    }

    // The broadcast address defaults to the simulator's own, so a search round reaches it; passing
    // another address gives a search nobody answers. The 300 ms round is shorter than the 400 ms
    // wait in the time-out test.
    void startLink(const QString &broadcast = QStringLiteral("127.0.0.2"))
    {
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.broadcastAddress = broadcast;
        s.searchRoundMs = 300;
        s.ioPool = &pool;
        startLinkServices(s);
        // Only DeviceFound records are kept; any other variant delivered under this key is
        // ignored.
        link()->RegisterCallback(
            [this](const ReplyRecord &record) {
                if (auto *f = std::get_if<DeviceFound>(&record)) {
                    std::lock_guard guard(lock);
                    found.push_back(*f);
                }
            },
            KEY_DEVICE_FOUND);
    }

    void startLinkServices(LinkSettings s)
    {
        startServices(std::move(s));
        // The connection is created only after startServices, because its default operations are
        // taken from services->link().
        connection = std::make_unique<NetworkConnection>(NetworkLinkOps::Default(services->link()));
    }

    // Returns a copy so the caller can inspect the answers without holding the lock while the
    // callback keeps appending.
    std::vector<DeviceFound> foundSoFar()
    {
        std::lock_guard guard(lock);
        return found;
    }

    CFXSocket *link() const { return &services->link(); }

    // Counts received frames by id; for example, one SendNetworkConfig call that arrives yields 1
    // for CMD_NETWORK_CONFIG.
    std::size_t framesOf(std::uint16_t id) const
    {
        std::size_t n = 0;
        for (const auto &f : processor.Frames())
            n += f.id() == id ? 1 : 0;
        return n;
    }
};

TEST_F(NetworkSequenceTest, SearchFindsTheSimulatorAndTheFirstAnswerConnects)
{
    startLink();
    sim::SimSerialSide line{processor};
    ASSERT_TRUE(line.Start());
    // The serial port is opened first so that the later network connection can be shown to release
    // it.
    ASSERT_TRUE(link()->OpenSerialDevice(QString::fromStdString(line.DevicePath()), 115200));

    ASSERT_EQ(connection->StartSearch(QStringLiteral("127.0.0.1")), NetworkConnection::SearchStart::Started);
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return !foundSoFar().empty(); }, 10s));
    const DeviceFound answer = foundSoFar()[0];
    EXPECT_EQ(answer.ip, "127.0.0.2");
    EXPECT_EQ(answer.mac, processor.State().mac);

    // The first answer connects. Repeating that address gives AlreadyListed, and a different
    // address is only appended to FoundIps while the peer stays 127.0.0.2.
    EXPECT_EQ(connection->AddFound(answer.ip), NetworkConnection::Found::Connected);
    EXPECT_TRUE(link()->IsConnected());
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_EQ(link()->GetLinkType(), CFXSocket::Network);
    EXPECT_FALSE(link()->IsSerialOpen()); // the port is released

    // Listed once; a later answer is listed but does not move the link.
    EXPECT_EQ(connection->AddFound(answer.ip), NetworkConnection::Found::AlreadyListed);
    EXPECT_EQ(connection->AddFound(QStringLiteral("127.0.0.9")), NetworkConnection::Found::Listed);
    EXPECT_EQ(connection->FoundIps(), (QStringList{"127.0.0.2", "127.0.0.9"}));
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");

    // The connected link reaches the processor.
    connection->SendNetworkConfig(ResetParams(NetworkConfigAction::ResetAddress));
    EXPECT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return framesOf(CMD_NETWORK_CONFIG) == 1; }, 3000ms));
}

TEST_F(NetworkSequenceTest, NoHostAddressStartsNoSearchAndATimeOutLeavesTheLinkDown)
{
    // Nothing answers at this broadcast address, so no search finds a device.
    startLink(QStringLiteral("127.0.0.3")); // nobody answers there
    // "N/A", an empty string and a three-part address each give NoAddress, and the command channel
    // is not started for any of them.
    for (const char *host : {"N/A", "", "127.0.0"})
        EXPECT_EQ(connection->StartSearch(QString::fromLatin1(host)), NetworkConnection::SearchStart::NoAddress)
            << host;
    EXPECT_FALSE(link()->CommandChannel().IsRunning());

    ASSERT_EQ(connection->StartSearch(QStringLiteral("127.0.0.1")), NetworkConnection::SearchStart::Started);
    // Waits longer than one 300 ms search round before reporting the time-out.
    std::this_thread::sleep_for(400ms);
    connection->SearchTimedOut();
    EXPECT_TRUE(foundSoFar().empty());
    EXPECT_FALSE(link()->IsConnected());
}

TEST_F(NetworkSequenceTest, TypedAddressConnectsAndIsStoredAndDisconnectClosesTheChannel)
{
    startLink();
    // Each malformed address is refused. The link type is reset to Serial before every attempt, so
    // the check after it shows that Connect switches to Network before it validates the address.
    for (const char *typed : {"10.0.0", "127.0.0.256", "a.b.c.d", ""}) {
        link()->SetLinkType(CFXSocket::Serial);
        EXPECT_EQ(connection->Connect(QStringLiteral("127.0.0.1"), QString::fromLatin1(typed)),
                  NetworkConnection::Outcome::WrongAddress)
            << typed;
        EXPECT_EQ(link()->GetLinkType(), CFXSocket::Network); // switched before the check
    }
    EXPECT_FALSE(link()->IsConnected());
    EXPECT_TRUE(Settings().NetworkIp().isEmpty());

    // Zero-padded numbers are the same address, stored and used as the link has it.
    EXPECT_EQ(connection->Connect(QStringLiteral("127.0.0.1"), QStringLiteral("127.000.000.002")),
              NetworkConnection::Outcome::Connected);
    EXPECT_TRUE(link()->IsConnected());
    EXPECT_EQ(link()->PeerIp(), "127.0.0.2");
    EXPECT_EQ(connection->ConnectedAddress(), "127.0.0.2");
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.2");
    connection->SendNetworkConfig(ResetParams(NetworkConfigAction::ResetMac));
    EXPECT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return framesOf(CMD_NETWORK_CONFIG) == 1; }, 3000ms));

    // Disconnect stops the command channel.
    connection->Disconnect();
    EXPECT_FALSE(link()->CommandChannel().IsRunning());
}

TEST_F(NetworkSequenceTest, ACommandPortHeldElsewhereStartsNoSearch)
{
    // Another program (another instance) holds the command port.
    asio::io_context io;
    asio::ip::udp::socket holder(io, asio::ip::udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    LinkSettings s = quietLink();
    s.commandPort = holder.local_endpoint().port();
    s.broadcastAddress = QStringLiteral("127.0.0.2");
    s.ioPool = &pool;
    startLinkServices(s);
    EXPECT_EQ(connection->StartSearch(QStringLiteral("127.0.0.1")), NetworkConnection::SearchStart::NoChannel);
    EXPECT_FALSE(link()->IsConnected());
}

// Every stubbed operation succeeds except setPeerIp. Connect must then report WrongAddress, never
// switch connected on and store nothing; AddFound only lists the address rather than connecting.
TEST_F(NetworkSequenceTest, AnAddressTheLinkRefusesNeverShowsAsConnected)
{
    startServices();
    NetworkLinkOps ops = NetworkLinkOps::Default(services->link());
    bool connected = false;
    ops.startCommandChannel = [](const QString &) { return true; };
    ops.switchToNetwork = [] {};
    ops.resetSendQueues = [] {};
    ops.setPeerIp = [](const QString &) { return false; };
    ops.setConnected = [&](bool on) { connected = on; };
    NetworkConnection refusing(ops);
    EXPECT_EQ(refusing.AddFound(QStringLiteral("127.0.0.2")), NetworkConnection::Found::Listed);
    EXPECT_EQ(refusing.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")),
              NetworkConnection::Outcome::WrongAddress);
    EXPECT_FALSE(connected);
    EXPECT_TRUE(Settings().NetworkIp().isEmpty());
}

TEST_F(NetworkSequenceTest, AHostAddressWithoutAChannelDoesNotConnect)
{
    startLink();
    // An address this machine does not have: no channel can be bound on it.
    EXPECT_EQ(connection->Connect(QStringLiteral("192.0.2.1"), QStringLiteral("127.0.0.2")),
              NetworkConnection::Outcome::NoChannel);
    EXPECT_FALSE(link()->IsConnected());
    EXPECT_TRUE(Settings().NetworkIp().isEmpty());
}

} // namespace
