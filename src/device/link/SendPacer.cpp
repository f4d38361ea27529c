/*
 * Paces sends on per-thread timelines. Schedule works out an action's due time from the caller's
 * freeAt, then either tells the caller to run it or files it in m_due, ordered by due time and
 * then by sequence number. TakeDue removes the actions that are due and forgets idle timelines,
 * and NextDue tells when to call it again.
 */
#include "device/link/SendPacer.h"

#include <algorithm>

namespace slate {

SendPacer::Outcome SendPacer::Schedule(std::int64_t nowMs, std::int64_t waitBefore, std::int64_t waitAfter,
                                       Action action, std::thread::id caller)
{
    std::lock_guard lock(m_lock);
    Timeline &line = m_timelines[caller];
    const std::int64_t start = std::max(nowMs, line.freeAt);
    // Negative waits count as 0. For example, with freeAt 1050, now 1000 and waitBefore 20, the
    // action is due at 1070 and freeAt becomes 1070 + waitAfter.
    const std::int64_t due = start + std::max<std::int64_t>(waitBefore, 0);
    // An action that is due at once is still queued if this thread has one pending, so the
    // thread's sends keep their order.
    if (due <= nowMs && line.pending == 0) {
        line.freeAt = due + std::max<std::int64_t>(waitAfter, 0);
        return Outcome::RunNow;
    }
    // A rejected action leaves the timeline unchanged.
    if (m_due.size() >= m_maxPending)
        return Outcome::Rejected;
    line.freeAt = due + std::max<std::int64_t>(waitAfter, 0);
    ++line.pending;
    // m_seq breaks ties, so actions with equal due times run in the order they were scheduled.
    m_due.emplace(std::make_pair(due, m_seq++), Entry{caller, std::move(action)});
    return Outcome::Scheduled;
}

std::vector<SendPacer::Action> SendPacer::TakeDue(std::int64_t nowMs)
{
    std::vector<Action> ready;
    std::lock_guard lock(m_lock);
    while (!m_due.empty() && m_due.begin()->first.first <= nowMs) {
        auto node = m_due.extract(m_due.begin());
        auto line = m_timelines.find(node.mapped().caller);
        if (line != m_timelines.end() && line->second.pending > 0)
            --line->second.pending;
        ready.push_back(std::move(node.mapped().action));
    }
    // Forget threads that have nothing pending and whose pauses are over.
    for (auto it = m_timelines.begin(); it != m_timelines.end();) {
        // A timeline goes only when nothing is pending and its pause is over, so a later Schedule
        // still waits out the pause.
        if (it->second.pending == 0 && it->second.freeAt <= nowMs)
            it = m_timelines.erase(it);
        else
            ++it;
    }
    return ready;
}

std::optional<std::int64_t> SendPacer::NextDue() const
{
    std::lock_guard lock(m_lock);
    if (m_due.empty())
        return std::nullopt;
    return m_due.begin()->first.first;
}

std::size_t SendPacer::Pending() const
{
    std::lock_guard lock(m_lock);
    return m_due.size();
}

void SendPacer::Clear()
{
    std::lock_guard lock(m_lock);
    m_due.clear();
    m_timelines.clear();
}

} // namespace slate
