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

const UdpChannel::Endpoint kSenders[] = {
    {asio::ip::make_address_v4("127.0.0.2"), 61214}, // the processor
    {asio::ip::make_address_v4("127.0.0.2"), 5000},  // another program on its host
    {asio::ip::make_address_v4("127.0.0.3"), 61214},
    {asio::ip::make_address_v4("127.0.0.4"), 61215},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::int64_t now = 0;
    std::size_t reports = 0;
    std::size_t rounds = 0;
    LinkSettings s;
    s.runSender = false;
    s.clock = [&now] { return now; };
    s.searchListLimit = kListLimit;
    s.searchRoundMs = 3000;
    CFXSocket link(s); // no socket is opened
    link.RegisterCallback([&](const ReplyRecord &) { ++reports; }, KEY_DEVICE_FOUND);
    link.Search().SetHostAddress(QStringLiteral("127.0.0.1"));
    link.SetPeerIp(QStringLiteral("127.0.0.2"));
    link.SetConnected(true);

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
            link.Search().Poll(now, s.searchRoundMs);
        link.ParseUdpRecv(datagram, kSenders[control & 0x03]);
        if (link.Search().Devices().size() > kListLimit)
            std::abort();
    }
    link.Search().Poll(now + s.searchRoundMs, s.searchRoundMs);
    // Datagrams never move the peer, and a round reports at most a full list.
    if (link.PeerIp() != QStringLiteral("127.0.0.2") || reports > rounds * kListLimit)
        std::abort();
    return 0;
}
