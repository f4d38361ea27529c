#pragma once

#include <QStringList>

namespace slate {

// The host's own IPv4 addresses, one per interface that is up (its first
// IPv4 address), in the system's order; loopback interfaces come last so a
// real network is offered first. Addresses starting with '0' are left out.
QStringList HostIpv4Addresses();

} // namespace slate
