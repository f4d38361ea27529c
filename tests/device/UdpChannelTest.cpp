/*
 * Tests UdpChannel in three ways: how a peer address is accepted and normalised; that a command
 * channel sends nothing until it is started with a parseable host address; and that a started
 * search channel gets a local port and survives a second Stop. The send test binds a plain asio
 * socket on loopback as the receiver and judges delivery by its count of pending bytes.
 */
#include "device/link/UdpChannel.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace slate;

TEST(UdpChannel, PeerTakesEveryAddressOfTheOneRuleAndRefusesTheRest)
{
    UdpChannel channel(UdpChannel::Config{});
    // Before any peer is set, the text is the broadcast address and PeerChosen is false.
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("255.255.255.255"));
    EXPECT_FALSE(channel.PeerChosen());
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.10")));
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.10"))); // the same peer is still the peer
    // Zero-padded octets are accepted, and PeerIpText prints them without the padding.
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("127.000.000.002")));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.1")));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("192.168.1.1"));
    // Setting an address leaves the port at 61214.
    EXPECT_EQ(channel.Peer().port(), 61214);
    // A three-octet text or an empty one is refused, and the earlier peer stays.
    EXPECT_FALSE(channel.SetPeerIp(QStringLiteral("192.168.1")));
    EXPECT_FALSE(channel.SetPeerIp(QString()));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("192.168.1.1"));
}

TEST(UdpChannel, CommandChannelNeedsAHostAddress)
{
    // A processor on loopback that counts what reaches it.
    asio::io_context io;
    // Port 0 lets the system pick a free port. Its real number is read back from local_endpoint
    // for the command config.
    asio::ip::udp::socket processor(io, UdpChannel::Endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    // Nothing arrived: loopback delivers in microseconds.
    const auto received = [&] {
        // A fixed 100 ms wait, used only to assert that nothing came.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return processor.available();
    };
    // What must arrive is waited for, however slow the machine.
    const auto arrived = [&] {
        // Polls every 2 ms until bytes are pending or 10 s pass, so a positive result returns as
        // soon as it lands.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (processor.available() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return processor.available();
    };
    // The fourth value points the channel at the processor's loopback port.
    UdpChannel command(UdpChannel::Config{false, 0, QStringLiteral("127.0.0.1"), processor.local_endpoint().port()});
    const std::uint8_t byte = 1;

    // Empty and unparseable host texts are both refused, and the channel stays stopped.
    EXPECT_FALSE(command.Start(QString()));
    EXPECT_FALSE(command.Start(QStringLiteral("not an address")));
    EXPECT_FALSE(command.IsRunning());
    // Sending while stopped does nothing.
    command.SendToPeer(std::span<const std::uint8_t>(&byte, 1));
    EXPECT_EQ(received(), 0u);

    // The same send from a started channel arrives.
    ASSERT_TRUE(command.Start(QStringLiteral("127.0.0.1")));
    command.SendToPeer(std::span<const std::uint8_t>(&byte, 1));
    // The one-byte datagram shows as 1 pending byte.
    EXPECT_EQ(arrived(), 1u);
    command.Stop();
}

TEST(UdpChannel, StartsOnLoopbackAndStopsTwice)
{
    UdpChannel search(UdpChannel::Config{true, 0, QStringLiteral("127.0.0.2"), 61214, 20});
    int ticks = 0;
    search.SetHandlers({}, [&] { ++ticks; });
    ASSERT_TRUE(search.Start(QStringLiteral("127.0.0.1")));
    // Once started, LocalPort reports the port actually bound, not 0.
    EXPECT_NE(search.LocalPort(), 0);
    EXPECT_EQ(search.HostText(), QStringLiteral("127.0.0.1"));
    search.Stop();
    // A second Stop on a stopped channel must not fail.
    search.Stop();
    EXPECT_FALSE(search.IsRunning());
}
