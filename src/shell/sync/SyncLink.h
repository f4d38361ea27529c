#pragma once

#include "device/link/DepartureNotice.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/SceneEncoder.h"

#include <cstdint>
#include <functional>

class QObject;

namespace slate {

class CFXSocket;

// What the state-sync classes need of the link; tests record it.
struct SyncLink {
    // `departed` (may be empty) is told on the sequences' thread once the
    // frame or package has left the wire, with the time of `now` it left.
    std::function<void(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)> sendCommand;
    std::function<void(const ScenePackage &package, DepartureNotice departed)> sendScene;
    std::function<bool()> isSerial;
    // True when no queued command waits for its acknowledgement or its turn,
    // so a direct frame sent now cannot overtake one.
    std::function<bool()> commandsSettled;
    // The link's clock, in milliseconds: the time departures are told in.
    std::function<std::int64_t()> now;
    // How long `bytes` take on the wire (a serial line's rate; 0 on the network).
    std::function<std::int64_t(std::size_t bytes)> wireMs;

    // The process-wide communication object; departures reach the thread of
    // `owner` (dropped once it is gone).
    static SyncLink ForSocket(CFXSocket &socket, QObject *owner);

    void send(std::uint16_t id, std::initializer_list<std::uint8_t> firstBytes = {},
              DepartureNotice departed = {}) const;
    std::int64_t Now() const { return now ? now() : 0; }
    std::int64_t WireMs(std::size_t bytes) const { return wireMs ? wireMs(bytes) : 0; }
};

} // namespace slate
