#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace slate {

// How often the link answers a "where is the host" question per sender. The
// sender address of a datagram can be forged, so without a bound the link
// would reflect whatever arrives towards someone else. The table of senders
// is bounded too: when it is full of recent senders, nobody new is answered.
class AnswerLimiter {
public:
    static constexpr std::int64_t kDefaultIntervalMs = 1000;
    static constexpr std::size_t kDefaultSenders = 64;

    explicit AnswerLimiter(std::int64_t intervalMs = kDefaultIntervalMs, std::size_t maxSenders = kDefaultSenders)
        : m_intervalMs(intervalMs), m_maxSenders(maxSenders)
    {
    }

    // True (and the answer counted) when `sender` had no answer within the
    // interval before `nowMs`.
    bool Allow(std::uint32_t sender, std::int64_t nowMs);

private:
    void ForgetExpired(std::int64_t nowMs);

    const std::int64_t m_intervalMs;
    const std::size_t m_maxSenders;
    std::mutex m_lock;
    std::map<std::uint32_t, std::int64_t> m_lastAnswer;
};

} // namespace slate
