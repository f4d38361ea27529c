#pragma once

#include "device/protocol/CommandQueries.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>

namespace slate {

// When a window last asked the processor for a setting outside a read (an
// input's signal or timing, a multi-preview window). A report of that setting is its
// answer for a while after the query left; outside that while nobody waits
// for it (a read's answer the link's resend brought late, say) and it is
// stored nowhere. Noted on the thread that sends, read on the window thread.
class AskedQueries {
public:
    // How long after its query a report still answers it.
    static constexpr std::int64_t kAnswerWindowMs = 10000;

    void Asked(SettingQuery query, std::int64_t nowMs)
    {
        askedAt_[std::size_t(query)].store(nowMs, std::memory_order_relaxed);
    }
    bool Awaited(SettingQuery query, std::int64_t nowMs) const
    {
        const std::int64_t at = askedAt_[std::size_t(query)].load(std::memory_order_relaxed);
        return at != kNever && nowMs >= at && nowMs - at <= kAnswerWindowMs;
    }

private:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();
    std::array<std::atomic<std::int64_t>, kSettingQueryKinds> askedAt_{kNever, kNever, kNever};
};

} // namespace slate
