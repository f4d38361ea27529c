// A sequence of datagrams from several senders into one link, so that what
// builds up over many of them (the found list, search rounds, answers given,
// the peer) is exercised. Each record of the input: a control byte, a length
// byte and that many bytes. The control byte picks the sender and whether a
// search round opens, the clock moves on or the round is polled first.
#include "device/link/CFXSocket.h"

#include <asio/ip/address_v4.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace slate;

namespace {

constexpr std::size_t kListLimit = 8;
constexpr std::int64_t kRoundMs = 3000;

const UdpChannel::Endpoint kSenders[] = {
    {asio::ip::make_address_v4("127.0.0.2"), 61214}, // the processor
    {asio::ip::make_address_v4("127.0.0.2"), 5000},  // another program on its host
    {asio::ip::make_address_v4("127.0.0.3"), 61214},
    {asio::ip::make_address_v4("127.0.0.4"), 61215},
};

std::int64_t g_now = 0;
std::size_t g_reports = 0;

CFXSocket &Link()
{
    static CFXSocket *link = [] {
        LinkSettings s;
        s.runSender = false;
        s.clock = [] { return g_now; };
        s.searchListLimit = kListLimit;
        s.searchRoundMs = int(kRoundMs);
        auto *l = new CFXSocket(s); // lives for the whole run; no socket is opened
        l->RegisterCallback([](const ReplyRecord &) { ++g_reports; }, KEY_DEVICE_FOUND);
        l->Search().SetHostAddress(QStringLiteral("127.0.0.1"));
        l->SetPeerIp(QStringLiteral("127.0.0.2"));
        l->SetConnected(true);
        return l;
    }();
    return *link;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFXSocket &link = Link();
    // Each input starts with no round, an empty list and every earlier
    // answer long enough ago not to count.
    std::int64_t &now = g_now;
    now += 3'600'000;
    link.Search().Poll(now, 0);
    link.Search().ClearList();
    g_reports = 0;
    std::size_t rounds = 0;

    std::span<const std::uint8_t> rest(data, size);
    while (rest.size() >= 2) {
        const std::uint8_t control = rest[0];
        const std::size_t length = std::min<std::size_t>(rest[1] * 12u, rest.size() - 2);
        const auto datagram = rest.subspan(2, length);
        rest = rest.subspan(2 + length);

        if (control & 0x04) {
            link.Search().OpenRound(now);
            ++rounds;
        }
        if (control & 0x08)
            now += 1000;
        if (control & 0x10)
            link.Search().Poll(now, kRoundMs);
        link.ParseUdpRecv(datagram, kSenders[control & 0x03]);
        if (link.Search().Devices().size() > kListLimit)
            std::abort();
    }
    link.Search().Poll(now + kRoundMs, kRoundMs);
    // Datagrams never move the peer, and a round reports at most a full list.
    if (link.PeerIp() != QStringLiteral("127.0.0.2") || g_reports > rounds * kListLimit)
        std::abort();
    return 0;
}
