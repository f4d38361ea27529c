#include "shell/LocalAddresses.h"

#include "shell/NetworkConfig.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace slate {

namespace {

std::uint32_t HostOrder(const sockaddr *address)
{
    return ntohl(reinterpret_cast<const sockaddr_in *>(address)->sin_addr.s_addr);
}

std::optional<std::uint32_t> ParsedIpv4(const QString &text)
{
    const auto bytes = ParseIpv4(text.trimmed());
    if (!bytes)
        return std::nullopt;
    return std::uint32_t((*bytes)[0]) << 24 | std::uint32_t((*bytes)[1]) << 16 | std::uint32_t((*bytes)[2]) << 8 |
           (*bytes)[3];
}

} // namespace

// getifaddrs rather than a network library: this is all the program asks of
// one, and it is asked only when the network dialog opens.
std::vector<LocalAddress> HostIpv4Addresses()
{
    std::vector<LocalAddress> outward;
    std::vector<LocalAddress> loopback;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return outward;
    std::set<std::string> taken; // interfaces whose first IPv4 address was looked at
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        std::string name = entry->ifa_name ? entry->ifa_name : "";
        name = name.substr(0, name.find(':')); // "eth0:1" is an address of eth0
        if (!taken.insert(name).second)
            continue; // the first IPv4 address of each interface
        const std::uint32_t ip = HostOrder(entry->ifa_addr);
        const int prefix = entry->ifa_netmask ? std::popcount(HostOrder(entry->ifa_netmask)) : 32;
        const std::uint8_t bytes[4] = {std::uint8_t(ip >> 24), std::uint8_t(ip >> 16), std::uint8_t(ip >> 8),
                                       std::uint8_t(ip)};
        const QString text = Ipv4Text(bytes);
        if (!text.startsWith(QLatin1Char('0')))
            ((entry->ifa_flags & IFF_LOOPBACK) ? loopback : outward).push_back({text, prefix});
    }
    ::freeifaddrs(list);
    outward.insert(outward.end(), loopback.begin(), loopback.end());
    return outward;
}

int LocalAddressFor(const std::vector<LocalAddress> &locals, const QString &processor)
{
    const std::optional<std::uint32_t> peer = ParsedIpv4(processor);
    if (!peer)
        return -1;
    for (std::size_t i = 0; i < locals.size(); ++i) {
        const std::optional<std::uint32_t> local = ParsedIpv4(locals[i].ip);
        if (!local)
            continue;
        // Any loopback address reaches a processor anywhere on 127.0.0.0/8.
        const int prefix = (*local >> 24) == 127 ? 8 : std::clamp(locals[i].prefixLength, 0, 32);
        const std::uint32_t mask = prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - prefix);
        if ((*peer & mask) == (*local & mask))
            return int(i);
    }
    return -1;
}

} // namespace slate
