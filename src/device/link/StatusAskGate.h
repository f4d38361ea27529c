#pragma once

#include "device/link/DepartureNotice.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace slate {

// The device-state ask (0x012C) waiting for its turn on the link: at most
// one, on any link, so the polls never pile up behind the operator's changes
// on a slow line or a paced queue, and what the operator does next never
// waits behind a run of them. An ask made while one waits goes with it: its
// notice is told when that one leaves.
class StatusAskGate {
public:
    // The notice to send an ask with, which lets the next ask through once
    // this one has left, or never will; nothing when one waits already, which
    // `departed` then joins.
    std::optional<DepartureNotice> Admit(DepartureNotice departed);

private:
    struct Shared {
        mutable std::mutex lock;
        bool waiting = false;
        std::vector<DepartureNotice> joined;
    };
    // Shared with the notices, which may be told on another thread.
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace slate
