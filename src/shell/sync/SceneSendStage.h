#pragma once

#include "device/protocol/SceneEncoder.h"
#include "shell/sync/DepartureTimer.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"

#include <deque>

namespace slate {

// Sends scene packages one after the other; a package's pause runs on a
// timer counted from the package's departure, so it lies on the wire however
// long the package waited or took to go out. Tables asked for while one is
// still going out follow it in order.
class SceneSendStage {
public:
    static constexpr int kTimerId = 7001;

    SceneSendStage(SyncLink &link, SyncTimers &timers) : link_(link), pause_(timers, link, kTimerId) {}

    // `lastDeparted` is told when the table's last package has left.
    void Send(std::vector<ScenePackage> table, DepartureNotice lastDeparted = {});
    bool Idle() const { return pending_.empty() && !pause_.Active(); }
    void Clear();

private:
    struct Item {
        ScenePackage package;
        DepartureNotice departed;
    };
    void SendNext();

    SyncLink &link_;
    DepartureTimer pause_;
    std::deque<Item> pending_;
};

} // namespace slate
