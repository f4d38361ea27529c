#include "shell/sync/AskedQueries.h"

#include <algorithm>

namespace slate {

void AskedQueries::Left(const SettingQuestion &question)
{
    const int parts = AnswerParts(question.kind);
    std::lock_guard lock(lock_);
    if (outstanding_.size() >= kMaxOutstanding)
        outstanding_.pop_front();
    outstanding_.push_back({question, std::uint16_t((1u << parts) - 1u)});
}

void AskedQueries::GivenUp(const std::optional<SettingQuestion> &question)
{
    std::lock_guard lock(lock_);
    if (!question) {
        outstanding_.clear();
        return;
    }
    // The link sends one at a time: the one given up is the last that left.
    const auto last = std::find_if(outstanding_.rbegin(), outstanding_.rend(),
                                   [&](const Query &query) { return query.question == *question; });
    if (last != outstanding_.rend())
        outstanding_.erase(std::next(last).base());
}

bool AskedQueries::Answers(const SettingQuestion &question, int part)
{
    if (part < 0 || part >= AnswerParts(question.kind))
        return false;
    const auto bit = std::uint16_t(1u << part);
    std::lock_guard lock(lock_);
    // The oldest query still waiting for that part: answers come in the
    // order their queries went.
    const auto query = std::find_if(outstanding_.begin(), outstanding_.end(), [&](const Query &q) {
        return q.question == question && (q.partsDue & bit) != 0;
    });
    if (query == outstanding_.end())
        return false;
    query->partsDue &= std::uint16_t(~bit);
    if (query->partsDue == 0)
        outstanding_.erase(query);
    return true;
}

std::size_t AskedQueries::Outstanding() const
{
    std::lock_guard lock(lock_);
    return outstanding_.size();
}

} // namespace slate
