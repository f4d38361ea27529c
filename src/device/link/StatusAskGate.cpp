/*
 * Lets one status ask through at a time. Admit either returns a wrapping notice that reopens the
 * gate once it is told, or files the caller's notice to be told along with the ask already
 * waiting.
 */
#include "device/link/StatusAskGate.h"

#include <utility>

namespace slate {

std::optional<DepartureNotice> StatusAskGate::Admit(DepartureNotice departed)
{
    {
        std::lock_guard lock(m_shared->lock);
        if (m_shared->waiting) {
            if (departed)
                m_shared->joined.push_back(std::move(departed));
            return std::nullopt;
        }
        m_shared->waiting = true;
    }
    // The flag and list are taken under the lock, but the notices run outside it, so one of them
    // may call Admit again.
    return [shared = m_shared, departed = std::move(departed)](std::int64_t departedMs) {
        std::vector<DepartureNotice> joined;
        {
            std::lock_guard lock(shared->lock);
            shared->waiting = false;
            joined.swap(shared->joined);
        }
        if (departed)
            departed(departedMs);
        for (const DepartureNotice &notice : joined)
            notice(departedMs);
    };
}

} // namespace slate
