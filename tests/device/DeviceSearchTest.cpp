/*
 * Checks DeviceSearch, which gathers device answers keyed by MAC during a timed round and, when
 * the round closes, reports each new device once through the callback given to its constructor.
 * Answers count only while a round is open, and the found list has a size bound. On close, devices
 * outside the host's subnet or sharing an address get free addresses in that subnet, and reports
 * come in numeric address order. Poll closes the round after its time; CloseSearchRound closes it
 * at once.
 */
#include "device/link/DeviceSearch.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// Answers differ only in the last MAC byte, so macTail alone tells devices apart.
DeviceSearch::FoundDevice Device(std::uint8_t macTail, const char *ip, bool asksForHost = false)
{
    DeviceSearch::FoundDevice d;
    d.mac = {0x00, 0x1C, 0x22, 0x33, 0x44, macTail};
    d.ip = QString::fromLatin1(ip);
    d.asksForHost = asksForHost;
    return d;
}

struct SearchFixture : testing::Test {
    std::vector<DeviceFound> reports;
    // Each report lands in reports in the order the callback is called.
    DeviceSearch search{[this](const DeviceFound &f) { reports.push_back(f); }};

    void SetUp() override
    {
        search.SetHostAddress(QStringLiteral("192.168.1.5"));
        search.OpenRound(0);
    }
    QStringList ReportedIps() const
    {
        QStringList ips;
        for (const auto &r : reports)
            ips << r.ip;
        return ips;
    }
};

} // namespace

TEST_F(SearchFixture, SameMacTwiceInOneRoundIsReportedOnce)
{
    search.OpenRound(0);
    search.AddFoundDevice(Device(1, "192.168.1.20"));
    search.AddFoundDevice(Device(1, "192.168.1.20"));
    search.Poll(3000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ip, QStringLiteral("192.168.1.20"));
    // A second answer from the same MAC in one round updates the entry instead of adding one.
    EXPECT_EQ(reports[0].mac[5], 1);
    // A later close of the same list reports nothing new.
    search.CloseSearchRound();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SearchFixture, RoundClosesOnlyAfterItsTime)
{
    search.OpenRound(1000);
    search.AddFoundDevice(Device(1, "192.168.1.20"));
    // A round opened at 1000 is still open at 3999 and closes at 4000, 3000 later, reporting its
    // device then.
    search.Poll(3999);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(search.RoundOpen());
    search.Poll(4000);
    EXPECT_FALSE(search.RoundOpen());
    EXPECT_EQ(reports.size(), 1u);
}

TEST(DeviceSearchRound, AnswersOutsideARoundChangeNothing)
{
    std::vector<DeviceFound> reports;
    DeviceSearch search{[&](const DeviceFound &f) { reports.push_back(f); }};
    // With no open round AddFoundDevice returns false and stores nothing.
    EXPECT_FALSE(search.AddFoundDevice(Device(1, "10.0.0.9")));
    search.CloseSearchRound();
    EXPECT_TRUE(search.Devices().empty());

    // Nor after the round: a closed round takes no late answers.
    search.OpenRound(0);
    EXPECT_TRUE(search.AddFoundDevice(Device(1, "10.0.0.9")));
    search.CloseSearchRound();
    EXPECT_FALSE(search.RoundOpen());
    EXPECT_FALSE(search.AddFoundDevice(Device(2, "10.0.0.8")));
    search.CloseSearchRound();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(search.Devices().size(), 1u);
}

TEST(DeviceSearchRound, FoundListIsBoundedButKnownDevicesStillUpdate)
{
    // No callback and a bound of three devices.
    DeviceSearch search{{}, 3};
    search.OpenRound(0);
    for (std::uint8_t mac = 1; mac <= 5; ++mac)
        search.AddFoundDevice(Device(mac, "10.0.0.9"));
    EXPECT_EQ(search.Devices().size(), 3u);
    // MACs 4 and 5 find the list full and only raise the dropped count.
    EXPECT_EQ(search.DroppedAnswers(), 2u);
    // MAC 2 is already listed, so its new address is taken in place at its first position.
    EXPECT_TRUE(search.AddFoundDevice(Device(2, "10.0.0.7")));
    EXPECT_EQ(search.Devices()[1].ip, QStringLiteral("10.0.0.7"));
    search.OpenRound(10); // a new search starts with room again
    EXPECT_EQ(search.DroppedAnswers(), 0u);
    EXPECT_TRUE(search.AddFoundDevice(Device(4, "10.0.0.4")));
}

TEST_F(SearchFixture, RoundWithoutAnswersReportsNothing)
{
    search.OpenRound(0);
    search.Poll(5000);
    EXPECT_TRUE(reports.empty());
}

struct SubnetCase {
    const char *device;
    bool proposed;
};

class Subnet : public SearchFixture, public testing::WithParamInterface<SubnetCase> {};

TEST_P(Subnet, DeviceOutsideTheHostsSubnetGetsAnAddressInIt)
{
    search.AddFoundDevice(Device(1, GetParam().device));
    search.CloseSearchRound();
    ASSERT_EQ(reports.size(), 1u);
    const auto address = DeviceSearch::ParseAddress(reports[0].ip);
    ASSERT_TRUE(address);
    if (GetParam().proposed) {
        // 0xC0A801 is 192.168.1, so the proposed address lies in the host's /24 subnet.
        EXPECT_EQ(*address >> 8, 0xC0A801u) << reports[0].ip.toStdString();
        EXPECT_NE(reports[0].ip, QStringLiteral("192.168.1.5")); // never the host's own
    } else {
        // Devices already in the subnet keep their address.
        EXPECT_EQ(reports[0].ip, QString::fromLatin1(GetParam().device));
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, Subnet,
                         testing::Values(SubnetCase{"10.0.0.7", true},
                                         // shares the text "192.168.1" but is another subnet
                                         SubnetCase{"192.168.10.7", true}, SubnetCase{"192.168.1.77", false},
                                         SubnetCase{"192.168.1.200", false}));

TEST_F(SearchFixture, DuplicateAddressesAreMadeUniqueAndFree)
{
    search.AddFoundDevice(Device(1, "192.168.1.30"));
    search.AddFoundDevice(Device(2, "192.168.1.30"));
    search.AddFoundDevice(Device(3, "192.168.1.31")); // the naive next number
    search.CloseSearchRound();
    ASSERT_EQ(reports.size(), 3u);
    const QStringList ips = ReportedIps();
    // One .30 device keeps it; the other gets an address that is neither .31, already taken, nor
    // the host's .5.
    EXPECT_EQ(ips.count(QStringLiteral("192.168.1.30")), 1);
    EXPECT_EQ(ips.count(QStringLiteral("192.168.1.31")), 1);
    EXPECT_EQ(QSet<QString>(ips.begin(), ips.end()).size(), 3);
    EXPECT_FALSE(ips.contains(QStringLiteral("192.168.1.5")));
}

TEST_F(SearchFixture, ProposalsSkipAddressesThatAreTaken)
{
    // Two devices on the host's own address, and the highest listed device is
    // followed by one that already exists.
    search.AddFoundDevice(Device(1, "192.168.1.5"));
    search.AddFoundDevice(Device(2, "10.1.1.1")); // becomes the host's address too
    search.AddFoundDevice(Device(3, "192.168.1.253"));
    search.AddFoundDevice(Device(4, "192.168.1.20")); // what next(253) would wrap to
    search.CloseSearchRound();
    const QStringList ips = ReportedIps();
    ASSERT_EQ(ips.size(), 4);
    EXPECT_EQ(QSet<QString>(ips.begin(), ips.end()).size(), 4) << ips.join(',').toStdString();
    EXPECT_FALSE(ips.contains(QStringLiteral("192.168.1.5")));
    // Each proposal must also avoid host numbers 0 and 255.
    for (const auto &ip : ips) {
        const auto a = DeviceSearch::ParseAddress(ip);
        ASSERT_TRUE(a);
        EXPECT_NE(*a & 0xFF, 0u);
        EXPECT_NE(*a & 0xFF, 255u);
    }
}

TEST_F(SearchFixture, ReportsAreSortedAsNumbers)
{
    search.AddFoundDevice(Device(1, "192.168.1.100"));
    search.AddFoundDevice(Device(2, "192.168.1.9"));
    search.CloseSearchRound();
    // Sorting as numbers puts .9 before .100, unlike a text sort.
    EXPECT_EQ(ReportedIps(), (QStringList{QStringLiteral("192.168.1.9"), QStringLiteral("192.168.1.100")}));
}

TEST_F(SearchFixture, WhereIsHostIsMarkedReportedWithoutAReport)
{
    search.AddFoundDevice(Device(1, "192.168.1.40", true));
    search.AddFoundDevice(Device(2, "192.168.1.41"));
    search.CloseSearchRound();
    // The device asking for the host is marked reported and its flag cleared, but no callback is
    // made for it.
    EXPECT_EQ(ReportedIps(), QStringList{QStringLiteral("192.168.1.41")});
    for (const auto &d : search.Devices()) {
        EXPECT_TRUE(d.reported);
        EXPECT_FALSE(d.asksForHost);
    }
}

TEST_F(SearchFixture, IgnoresBroadcastAndNonAddresses)
{
    // The broadcast address, an empty string and a three-part address are all refused.
    search.AddFoundDevice(Device(1, "255.255.255.255"));
    search.AddFoundDevice(Device(2, ""));
    search.AddFoundDevice(Device(3, "1.2.3"));
    EXPECT_TRUE(search.Devices().empty());
}

TEST_F(SearchFixture, NewAddressForAListedMacReplacesTheOld)
{
    search.AddFoundDevice(Device(1, "192.168.1.40"));
    search.AddFoundDevice(Device(1, "192.168.1.41"));
    ASSERT_EQ(search.Devices().size(), 1u);
    EXPECT_EQ(search.Devices()[0].ip, QStringLiteral("192.168.1.41"));
}

TEST(DeviceSearchNumbers, NextHostNumberWrapsToTwenty)
{
    EXPECT_EQ(DeviceSearch::NextHostNumber(7), 8);
    EXPECT_EQ(DeviceSearch::NextHostNumber(253), 254);
    // 254, 255 and 0 all go to 20; other numbers go up by one.
    EXPECT_EQ(DeviceSearch::NextHostNumber(254), 20);
    EXPECT_EQ(DeviceSearch::NextHostNumber(255), 20);
    EXPECT_EQ(DeviceSearch::NextHostNumber(0), 20);
}

TEST(DeviceSearchNumbers, ReportCanCallBackIntoTheSearch)
{
    DeviceSearch *self = nullptr;
    int seen = 0;
    DeviceSearch search([&](const DeviceFound &) {
        ++seen;
        (void)self->Devices(); // would deadlock if reported under the lock
    });
    self = &search;
    search.OpenRound(0);
    search.AddFoundDevice(Device(1, "10.0.0.1"));
    // The callback runs after the search releases its lock, so calling Devices() from it does not
    // block.
    search.CloseSearchRound();
    EXPECT_EQ(seen, 1);
}
