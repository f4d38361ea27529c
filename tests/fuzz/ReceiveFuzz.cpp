// Random bytes through the whole receive path of the link: the UDP scan with
// its peer check, acknowledgements, search answers and packages, and the
// stream reassembly of the serial and TCP paths, cut at a random point, up to
// the reply decoders and the callback table.
#include "device/link/CFXSocket.h"

#include <asio/ip/address_v4.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

using namespace slate;

namespace {

CFXSocket &ReceivingLink()
{
    static CFXSocket *link = [] {
        LinkSettings s;
        s.runSender = false;
        s.clock = [] { return std::int64_t(0); };
        auto *l = new CFXSocket(s); // lives for the whole run; no socket is opened
        l->SetPeerIp(QStringLiteral("127.0.0.2"));
        l->SetConnected(true);
        for (std::int16_t key : {KEY_LINK_STATE, KEY_INPUT_SIGNAL, KEY_DEVICE_FOUND, std::int16_t(0x012C),
                                 std::int16_t(0x0107), std::int16_t(0x010D), std::int16_t(0x0120)})
            l->RegisterCallback([](const ReplyRecord &r) { (void)r.index(); }, key);
        return l;
    }();
    return *link;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    CFXSocket &link = ReceivingLink();
    const std::uint8_t mode = data[0];
    const std::span<const std::uint8_t> bytes(data + 2, size - 2);
    const std::size_t cut = bytes.empty() ? 0 : std::size_t(data[1]) * 8 % (bytes.size() + 1);

    const auto sender = UdpChannel::Endpoint(
        asio::ip::make_address_v4((mode & 1) ? "127.0.0.2" : "127.0.0.3"), 61214);
    link.ParseUdpRecv(bytes, sender);
    if (mode & 2) {
        link.OnSerialBytes(bytes.first(cut));
        link.OnSerialBytes(bytes.subspan(cut));
    } else {
        link.OnTcpBytes(bytes.first(cut));
        link.OnTcpBytes(bytes.subspan(cut));
    }
    link.Search().CloseSearchRound();
    link.Search().ClearList();
    return 0;
}
