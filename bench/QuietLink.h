#pragma once

// Link settings for a benchmark's whole program that reach nobody: no command
// or search port, search on loopback, and a TCP port nothing listens on.
#include "device/link/CFXSocket.h"

#include <QString>

namespace slate::bench {

inline LinkSettings QuietLink()
{
    LinkSettings quiet;
    quiet.commandPort = 0;
    quiet.searchPort = 0;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    quiet.tcpPort = 1;
    return quiet;
}

} // namespace slate::bench
