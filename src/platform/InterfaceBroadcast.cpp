/*
 * Finds the IPv4 broadcast address of the local interface that holds a given address and returns
 * it as dotted text.
 */
#include "platform/InterfaceBroadcast.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace slate::platform {

namespace {

std::uint32_t HostOrder(const sockaddr *address)
{
    // Callers check that the family is AF_INET before calling.
    return ntohl(reinterpret_cast<const sockaddr_in *>(address)->sin_addr.s_addr);
}

QString DottedText(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

} // namespace

std::optional<QString> interfaceBroadcastAddress(const QString &local)
{
    in_addr wanted{};
    // Surrounding spaces are trimmed. Text that is not a dotted IPv4 address gives none.
    if (::inet_pton(AF_INET, local.trimmed().toLatin1().constData(), &wanted) != 1)
        return std::nullopt;
    const std::uint32_t host = ntohl(wanted.s_addr);

    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::optional<QString> result;
    // The walk stops at the first interface whose address matches.
    for (const ifaddrs *it = list; it && !result; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || HostOrder(it->ifa_addr) != host)
            continue;
        if ((it->ifa_flags & IFF_BROADCAST) && it->ifa_broadaddr && it->ifa_broadaddr->sa_family == AF_INET) {
            result = DottedText(HostOrder(it->ifa_broadaddr));
        } else if (it->ifa_netmask && it->ifa_netmask->sa_family == AF_INET) {
            // No broadcast flag (the loopback adapter): the top of its network.
            const std::uint32_t mask = HostOrder(it->ifa_netmask);
            if (~mask > 1u)
                result = DottedText(host | ~mask);
        }
    }
    ::freeifaddrs(list);
    // None when no interface has the address or when it has neither a broadcast address nor a
    // usable mask.
    return result;
}

} // namespace slate::platform
