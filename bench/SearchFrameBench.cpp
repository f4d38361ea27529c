// One search answer from a stranger through the link's receive path while a
// search round is open, against a found list of 1, 100 and 10,000 entries: a
// MAC already listed (lookup) and a new one (insert). Beside it, a datagram of
// 76 search frames outside a round, which must cost no list work at all.
#include "device/link/CFXSocket.h"

#include <asio/ip/address_v4.hpp>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace slate;

namespace {

const UdpChannel::Endpoint kStranger(asio::ip::make_address_v4("127.0.0.3"), 61214);

std::vector<std::uint8_t> Answer(std::uint16_t id, std::uint32_t n)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 0;
    const std::uint8_t mac[6] = {0x02, 0xEE, std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                 std::uint8_t(n)};
    std::copy(mac, mac + 6, p.begin() + 3);
    const std::uint8_t ip[4] = {192, 168, 1, std::uint8_t(1 + n % 250)};
    std::copy(ip, ip + 4, p.begin() + 9);
    const auto f = CommandFrame::build(id, p);
    return {f.bytes().begin(), f.bytes().end()};
}

std::unique_ptr<CFXSocket> LinkWithList(std::uint32_t entries)
{
    LinkSettings s;
    s.runSender = false;
    s.clock = [] { return std::int64_t(0); };
    s.searchListLimit = 1u << 30;
    auto link = std::make_unique<CFXSocket>(s);
    link->SetPeerIp(QStringLiteral("127.0.0.2"));
    link->Search().SetHostAddress(QStringLiteral("192.168.1.5"));
    link->Search().OpenRound(0);
    for (std::uint32_t n = 0; n < entries; ++n)
        link->ParseUdpRecv(Answer(WIRE_SEARCH, n), kStranger);
    return link;
}

void BM_SearchFrameListedMac(benchmark::State &state)
{
    const auto entries = std::uint32_t(state.range(0));
    auto link = LinkWithList(entries);
    const auto frame = Answer(WIRE_SEARCH, entries / 2);
    for (auto _ : state)
        link->ParseUdpRecv(frame, kStranger);
    state.counters["list"] = double(link->Search().Devices().size());
}
BENCHMARK(BM_SearchFrameListedMac)->Arg(1)->Arg(100)->Arg(10000);

void BM_SearchFrameNewMac(benchmark::State &state)
{
    const auto entries = std::uint32_t(state.range(0));
    constexpr std::uint32_t kBatch = 256; // inserts before the list is rebuilt to its size
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint32_t k = 0; k < kBatch; ++k)
        frames.push_back(Answer(WIRE_SEARCH, entries + k));
    std::unique_ptr<CFXSocket> link;
    std::uint32_t k = kBatch;
    for (auto _ : state) {
        if (k == kBatch) {
            state.PauseTiming();
            link = LinkWithList(entries);
            k = 0;
            state.ResumeTiming();
        }
        link->ParseUdpRecv(frames[k++], kStranger);
    }
}
BENCHMARK(BM_SearchFrameNewMac)->Arg(1)->Arg(100)->Arg(10000);

void BM_FloodDatagramOutsideARound(benchmark::State &state)
{
    auto link = LinkWithList(0);
    link->Search().CloseSearchRound();
    std::vector<std::uint8_t> datagram;
    for (std::uint32_t n = 0; n < 76; ++n) {
        const auto f = Answer(n == 75 ? WIRE_WHERE_IS_HOST : WIRE_SEARCH, n);
        datagram.insert(datagram.end(), f.begin(), f.end());
    }
    for (auto _ : state)
        link->ParseUdpRecv(datagram, kStranger);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(datagram.size()));
}
BENCHMARK(BM_FloodDatagramOutsideARound);

} // namespace
