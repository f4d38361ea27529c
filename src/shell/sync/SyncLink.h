#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/SceneEncoder.h"

#include <cstdint>
#include <functional>

namespace slate {

class CFXSocket;

// What the state-sync classes need of the link; tests record it.
struct SyncLink {
    std::function<void(std::uint16_t id, const CommandFrame::Params &params)> sendCommand;
    std::function<void(const ScenePackage &package)> sendScene;
    std::function<bool()> isSerial;
    // True when no queued command waits for its acknowledgement or its turn,
    // so a direct frame sent now cannot overtake one.
    std::function<bool()> commandsSettled;

    // The process-wide communication object.
    static SyncLink ForSocket(CFXSocket &socket);

    void send(std::uint16_t id, std::initializer_list<std::uint8_t> firstBytes = {}) const;
};

} // namespace slate
