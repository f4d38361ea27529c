#include "shell/LocalAddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace slate {

std::vector<LocalAddress> HostIpv4Addresses()
{
    std::vector<LocalAddress> outward;
    std::vector<LocalAddress> loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString text = entry.ip().toString();
            if (!text.startsWith(QLatin1Char('0')))
                ((iface.flags() & QNetworkInterface::IsLoopBack) ? loopback : outward)
                    .push_back({text, entry.prefixLength()});
            break; // the first IPv4 address of each interface
        }
    }
    outward.insert(outward.end(), loopback.begin(), loopback.end());
    return outward;
}

int LocalAddressFor(const std::vector<LocalAddress> &locals, const QString &processor)
{
    const QHostAddress peer(processor.trimmed());
    if (peer.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    for (std::size_t i = 0; i < locals.size(); ++i) {
        const QHostAddress local(locals[i].ip);
        // Any loopback address reaches a processor anywhere on 127.0.0.0/8.
        const int prefix = local.isLoopback() ? 8 : locals[i].prefixLength;
        if (peer.isInSubnet(local, prefix))
            return int(i);
    }
    return -1;
}

} // namespace slate
