/*
 * Tracks the queries that have left the wire and still await answers. Each entry holds the
 * question, one bit per part still due, and the time its wait started. The link's threads call
 * Left, Changed, GivenUp and Heard, and the window thread calls Answers and Awaits. One mutex
 * guards the deque, and Due and HeardAt run only with it held.
 */
#include "shell/sync/AskedQueries.h"

#include "device/link/SendQueue.h"

#include <algorithm>
#include <chrono>

namespace slate {

AskedQueries::AskedQueries()
    : timing_{[] {
                  // By default the clock is steady_clock in milliseconds and the wait is
                  // SendQueue's kept time.
                  return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
              },
              [] { return SendQueue::Timing{}.KeptMs(); }}
{
}

void AskedQueries::SetTiming(Timing timing)
{
    std::lock_guard lock(lock_);
    // An empty function keeps the current one, so a caller can replace just one of the two.
    if (timing.now)
        timing_.now = std::move(timing.now);
    if (timing.waitMs)
        timing_.waitMs = std::move(timing.waitMs);
}

std::int64_t AskedQueries::Now() const
{
    return timing_.now();
}

void AskedQueries::Left(const SettingQuestion &question)
{
    const int parts = AnswerParts(question.kind);
    std::lock_guard lock(lock_);
    // When 256 queries are outstanding, the oldest is dropped to make room.
    if (outstanding_.size() >= kMaxOutstanding)
        outstanding_.pop_front();
    // Every part starts due: three parts give 0b111.
    outstanding_.push_back({question, std::uint16_t((1u << parts) - 1u), Now()});
}

void AskedQueries::GivenUp()
{
    std::lock_guard lock(lock_);
    outstanding_.clear();
}

void AskedQueries::Changed(const SettingChange &change)
{
    std::lock_guard lock(lock_);
    for (Query &query : outstanding_)
        if (query.question == change.setting)
            query.partsDue &= std::uint16_t(~change.parts);
    // This removes every query with no part left, not only the ones this change touched.
    std::erase_if(outstanding_, [](const Query &query) { return query.partsDue == 0; });
}

void AskedQueries::HeardAt(std::int64_t now)
{
    // A busy or slow link keeps its queries: what comes before their
    // answers keeps them waiting. Silence as long as the protocol keeps a
    // frame means the answer was lost.
    const std::int64_t wait = timing_.waitMs();
    // Queries silent for longer than the wait are given up. The rest restart their wait from now,
    // and max keeps any later stamp.
    std::erase_if(outstanding_, [&](const Query &query) { return now - query.waitingSince > wait; });
    for (Query &query : outstanding_)
        query.waitingSince = std::max(query.waitingSince, now);
}

void AskedQueries::Heard()
{
    std::lock_guard lock(lock_);
    HeardAt(Now());
}

std::deque<AskedQueries::Query>::iterator AskedQueries::Due(const SettingQuestion &question, int part)
{
    // A part out of range matches nothing and leaves the timing untouched.
    if (part < 0 || part >= AnswerParts(question.kind))
        return outstanding_.end();
    HeardAt(Now());
    // The oldest query still waiting for that part: answers come in the
    // order their queries went.
    const auto bit = std::uint16_t(1u << part);
    return std::find_if(outstanding_.begin(), outstanding_.end(), [&](const Query &q) {
        return q.question == question && (q.partsDue & bit) != 0;
    });
}

bool AskedQueries::Answers(const SettingQuestion &question, int part)
{
    std::lock_guard lock(lock_);
    const auto query = Due(question, part);
    if (query == outstanding_.end())
        return false;
    // Only this part's bit is cleared; the query stays until its last part is answered.
    query->partsDue &= std::uint16_t(~(1u << part));
    if (query->partsDue == 0)
        outstanding_.erase(query);
    return true;
}

bool AskedQueries::Awaits(const SettingQuestion &question, int part)
{
    std::lock_guard lock(lock_);
    return Due(question, part) != outstanding_.end();
}

std::size_t AskedQueries::Outstanding() const
{
    std::lock_guard lock(lock_);
    return outstanding_.size();
}

} // namespace slate
