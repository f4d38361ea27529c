/*
 * Gives a panel single-shot timers by id. Each QTimer is made on its first Arm as a child of the
 * owner, and its timeout calls onTimeout with that id. Hooks hands out lambdas holding this, so
 * this object must outlive them.
 */
#include "overlays/PanelTimers.h"

#include <QTimer>

namespace slate {

PanelTimers::PanelTimers(QObject *owner, std::function<void(int id)> onTimeout)
    : m_owner(owner), m_onTimeout(std::move(onTimeout))
{
}

OverlayTimers PanelTimers::Hooks()
{
    return {[this](int id, int ms) { Arm(id, ms); }, [this](int id) { Kill(id); }};
}

void PanelTimers::Arm(int id, int periodMs)
{
    // operator[] inserts a null entry for a new id, which is then filled in once.
    QTimer *&timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(m_owner);
        timer->setSingleShot(true);
        // A coarse timer may fire 5 % early: the upload's pauses must not be short.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, m_owner, [this, id] { m_onTimeout(id); });
    }
    // start on a running timer restarts it with the new period.
    timer->start(periodMs);
}

void PanelTimers::Kill(int id)
{
    // An unknown id is ignored. Timers are only stopped, never removed.
    if (auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

bool PanelTimers::IsActive(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}

} // namespace slate
