/*
 * Rate-limits answers per sender with a map from sender to the time of its last answer, guarded by
 * one mutex. Allow updates a known sender's time, and admits a new sender only while the table has
 * room after expired entries are dropped.
 */
#include "device/link/AnswerLimiter.h"

namespace slate {

void AnswerLimiter::ForgetExpired(std::int64_t nowMs)
{
    for (auto it = m_lastAnswer.begin(); it != m_lastAnswer.end();) {
        if (nowMs - it->second >= m_intervalMs)
            it = m_lastAnswer.erase(it);
        else
            ++it;
    }
}

bool AnswerLimiter::Allow(std::uint32_t sender, std::int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    auto it = m_lastAnswer.find(sender);
    if (it != m_lastAnswer.end()) {
        if (nowMs - it->second < m_intervalMs)
            return false;
        it->second = nowMs;
        return true;
    }
    // The sweep runs only when the table is full.
    if (m_lastAnswer.size() >= m_maxSenders) {
        ForgetExpired(nowMs);
        if (m_lastAnswer.size() >= m_maxSenders)
            return false;
    }
    m_lastAnswer.emplace(sender, nowMs);
    return true;
}

} // namespace slate
