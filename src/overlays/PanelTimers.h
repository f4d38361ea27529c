#pragma once

#include "overlays/BackgroundUpload.h"

#include <functional>
#include <map>

class QObject;
class QTimer;

namespace slate {

// A panel's single-shot precise timers by id, on the window thread: what its model
// arms and kills through OverlayTimers. The timers are children of the owner.
class PanelTimers
{
public:
    PanelTimers(QObject *owner, std::function<void(int id)> onTimeout);

    OverlayTimers Hooks();
    bool IsActive(int id) const;

private:
    void Arm(int id, int periodMs);
    void Kill(int id);

    QObject *m_owner;
    std::function<void(int id)> m_onTimeout;
    std::map<int, QTimer *> m_timers;
};

} // namespace slate
