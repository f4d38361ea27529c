#include "shell/LocalAddresses.h"

#include <QNetworkInterface>

namespace slate {

QStringList HostIpv4Addresses()
{
    QStringList outward;
    QStringList loopback;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!(iface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString text = entry.ip().toString();
            if (!text.startsWith(QLatin1Char('0')))
                ((iface.flags() & QNetworkInterface::IsLoopBack) ? loopback : outward).append(text);
            break; // the first IPv4 address of each interface
        }
    }
    return outward + loopback;
}

} // namespace slate
