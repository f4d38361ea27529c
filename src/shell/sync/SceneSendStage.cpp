#include "shell/sync/SceneSendStage.h"

namespace slate {

void SceneSendStage::Send(std::vector<ScenePackage> table)
{
    const bool wasIdle = Idle();
    for (auto &p : table)
        pending_.push_back(std::move(p));
    if (wasIdle)
        SendNext();
}

void SceneSendStage::SendNext()
{
    while (!pending_.empty()) {
        const ScenePackage package = std::move(pending_.front());
        pending_.pop_front();
        if (link_.sendScene)
            link_.sendScene(package);
        if (package.pauseAfterMs > 0 && !pending_.empty()) {
            timers_.start(kTimerId, package.pauseAfterMs, [this] { SendNext(); });
            return;
        }
    }
}

void SceneSendStage::Clear()
{
    pending_.clear();
    timers_.stop(kTimerId);
}

} // namespace slate
