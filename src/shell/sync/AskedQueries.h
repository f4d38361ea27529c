#pragma once

#include "device/protocol/CommandQueries.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace slate {

// The queries of a setting that windows sent outside a read (an input's
// signal or 4K timing, a multi-preview layout's windows) and whose answer is
// still due: each from when the link tells that it left the wire, however
// long it waited for its turn, until its answer came whole or the link gave
// it up. A report of that setting for that port or output is the answer of
// one of them; any other (a read's answer the link's resend brought late,
// another port's) is awaited by nobody. Noted on the link's threads, asked
// on the window thread.
class AskedQueries {
public:
    // More than windows ever keep waiting; the oldest goes first.
    static constexpr std::size_t kMaxOutstanding = 256;

    // The query has left the wire: its answer is awaited.
    void Left(const SettingQuestion &question);
    // The link gave it up after it left; empty: every one.
    void GivenUp(const std::optional<SettingQuestion> &question);
    // A report of part `part` (AnswerParts) of `question`'s setting: true
    // when it answers a query still outstanding, which then awaits that
    // part no more.
    bool Answers(const SettingQuestion &question, int part);
    std::size_t Outstanding() const;

private:
    struct Query {
        SettingQuestion question;
        std::uint16_t partsDue; // a bit a part
    };
    mutable std::mutex lock_;
    std::deque<Query> outstanding_;
};

} // namespace slate
