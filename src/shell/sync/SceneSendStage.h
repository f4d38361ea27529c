#pragma once

#include "device/protocol/SceneEncoder.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"

#include <deque>

namespace slate {

// Sends scene packages one after the other, waiting each package's pause on
// a timer instead of blocking the thread. Tables asked for while one is still
// going out follow it in order.
class SceneSendStage {
public:
    static constexpr int kTimerId = 7001;

    SceneSendStage(SyncLink &link, SyncTimers &timers) : link_(link), timers_(timers) {}

    void Send(std::vector<ScenePackage> table);
    bool Idle() const { return pending_.empty() && !timers_.isActive(kTimerId); }
    void Clear();

private:
    void SendNext();

    SyncLink &link_;
    SyncTimers &timers_;
    std::deque<ScenePackage> pending_;
};

} // namespace slate
