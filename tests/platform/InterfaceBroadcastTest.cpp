/*
 * Checks that interfaceBroadcastAddress gives the top address of the loopback network, and gives
 * nothing for empty, malformed or unheld addresses.
 */
#include "platform/InterfaceBroadcast.h"

#include <gtest/gtest.h>

using namespace slate::platform;

TEST(InterfaceBroadcast, LoopbackAdapterGivesTheTopOfItsNetwork)
{
    // The loopback adapter holds 127.0.0.1/8 and has no broadcast flag.
    EXPECT_EQ(interfaceBroadcastAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.255.255.255"));
}

TEST(InterfaceBroadcast, NothingForAddressesNoAdapterHolds)
{
    for (const char *text : {"", "N/A", "127.0.0", "203.0.113.77", "127.0.0.1.5"})
        EXPECT_FALSE(interfaceBroadcastAddress(QString::fromLatin1(text))) << text;
}
