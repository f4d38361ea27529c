#pragma once

// A link on 127.0.0.1 that talks to a simulated processor: its own ports
// ephemeral, queued frames 1 ms apart so tests do not wait out the pacing.
#include "device/link/CFXSocket.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace slate::sim {

// Null when the command channel cannot be opened.
inline std::unique_ptr<CFXSocket> ConnectedLinkTo(const ProcessorSimulator &processor,
                                                  const QString &processorAddress = QStringLiteral("127.0.0.2"))
{
    LinkSettings s;
    s.commandPort = 0;
    s.searchPort = 0;
    s.processorPort = processor.Port();
    s.queueSpacingMs = 1;
    auto link = std::make_unique<CFXSocket>(s);
    if (!link->StartCommandChannel(QStringLiteral("127.0.0.1")) || !link->SetPeerIp(processorAddress))
        return nullptr;
    link->SetConnected(true);
    return link;
}

// Waits until the processor has acknowledged count queued frames of link.
inline bool WaitAcknowledged(const CFXSocket &link, std::uint64_t count)
{
    using namespace std::chrono_literals;
    return ProcessorSimulator::WaitFor([&] { return link.QueueCounters().acknowledgedCommands >= count; }, 10s);
}

} // namespace slate::sim
