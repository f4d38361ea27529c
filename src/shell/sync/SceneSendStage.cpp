/*
 * Queues scene packages and hands them to the link one at a time. Send appends a table and starts
 * SendNext only when the stage was idle. SendNext sends until a package's pause is armed, and the
 * pause timer calls SendNext again. The table's departure callback is attached to its last
 * package.
 */
#include "shell/sync/SceneSendStage.h"

namespace slate {

void SceneSendStage::Send(std::vector<ScenePackage> table, DepartureNotice lastDeparted)
{
    if (table.empty()) {
        if (lastDeparted)
            lastDeparted(link_.Now());
        return;
    }
    const bool wasIdle = Idle();
    for (auto &p : table)
        pending_.push_back({std::move(p), {}});
    pending_.back().departed = std::move(lastDeparted);
    if (wasIdle)
        SendNext();
}

void SceneSendStage::SendNext()
{
    while (!pending_.empty()) {
        Item item = std::move(pending_.front());
        pending_.pop_front();
        DepartureNotice departed = std::move(item.departed);
        // No pause is armed after the last pending package, so a trailing pause never keeps the
        // stage busy.
        if (item.package.pauseAfterMs > 0 && !pending_.empty()) {
            // The next package follows this one's departure by the pause.
            DepartureNotice next = pause_.Arm(item.package.pauseAfterMs, [this] { SendNext(); });
            departed = [table = std::move(departed), next = std::move(next)](std::int64_t ms) {
                if (table)
                    table(ms);
                next(ms);
            };
        }
        const bool paused = pause_.Active();
        if (link_.sendScene)
            link_.sendScene(item.package, std::move(departed));
        else if (departed)
            departed(link_.Now());
        if (paused)
            return;
    }
}

void SceneSendStage::Clear()
{
    pending_.clear();
    pause_.Stop();
}

} // namespace slate
