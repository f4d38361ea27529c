#pragma once

#include <QString>

#include <vector>

namespace slate {

// One of the host's IPv4 addresses and the length of its network's prefix.
struct LocalAddress {
    QString ip;
    int prefixLength = 32;
    friend bool operator==(const LocalAddress &, const LocalAddress &) = default;
};

// The host's own IPv4 addresses, one per interface that is up (its first
// IPv4 address), in the system's order; loopback interfaces come last so a
// real network is offered first. Addresses starting with '0' are left out.
std::vector<LocalAddress> HostIpv4Addresses();

// Which of the host's addresses reaches the processor: the first whose
// network holds the processor's address (a loopback address for a processor
// on loopback). -1 when none does or the address is not one.
int LocalAddressFor(const std::vector<LocalAddress> &locals, const QString &processor);

} // namespace slate
