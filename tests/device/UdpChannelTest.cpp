#include "device/link/UdpChannel.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(UdpChannel, PeerTakesEveryAddressOfTheOneRuleAndRefusesTheRest)
{
    UdpChannel channel(UdpChannel::Config{});
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("255.255.255.255"));
    EXPECT_FALSE(channel.PeerChosen());
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.10")));
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.10"))); // the same peer is still the peer
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("127.000.000.002")));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(channel.SetPeerIp(QStringLiteral("192.168.1.1")));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(channel.Peer().port(), 61214);
    EXPECT_FALSE(channel.SetPeerIp(QStringLiteral("192.168.1")));
    EXPECT_FALSE(channel.SetPeerIp(QString()));
    EXPECT_EQ(channel.PeerIpText(), QStringLiteral("192.168.1.1"));
}

TEST(UdpChannel, CommandChannelNeedsAHostAddress)
{
    UdpChannel command(UdpChannel::Config{false, 0});
    EXPECT_FALSE(command.Start(QString()));
    EXPECT_FALSE(command.Start(QStringLiteral("not an address")));
    EXPECT_FALSE(command.IsRunning());
    // Sending while stopped does nothing.
    const std::uint8_t byte = 1;
    command.SendToPeer(std::span<const std::uint8_t>(&byte, 1));
}

TEST(UdpChannel, StartsOnLoopbackAndStopsTwice)
{
    UdpChannel search(UdpChannel::Config{true, 0, QStringLiteral("127.0.0.2"), 61214, 20});
    int ticks = 0;
    search.SetHandlers({}, [&] { ++ticks; });
    ASSERT_TRUE(search.Start(QStringLiteral("127.0.0.1")));
    EXPECT_NE(search.LocalPort(), 0);
    EXPECT_EQ(search.HostText(), QStringLiteral("127.0.0.1"));
    search.Stop();
    search.Stop();
    EXPECT_FALSE(search.IsRunning());
}
