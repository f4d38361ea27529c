#pragma once

#include <QString>

#include <optional>

namespace slate::platform {

// The directed broadcast address of the network adapter that holds the local
// IPv4 address `local` ("192.168.1.20" -> "192.168.1.255" on a /24). A
// datagram sent there leaves by that adapter; one sent to 255.255.255.255
// leaves by the default route, whatever address the socket is bound to.
// Nothing when no adapter holds the address or its network has no broadcast
// address (a /31 or /32).
std::optional<QString> interfaceBroadcastAddress(const QString &local);

} // namespace slate::platform
