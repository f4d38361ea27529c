#pragma once

#include "device/protocol/CommandQueries.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace slate {

// The queries of a setting that windows sent outside a read (an input's
// signal or 4K timing, a multi-preview layout's windows) and whose answer is
// still due: each from when the link tells that it left the wire, however
// long it waited for its turn, until its answer came whole or it was given
// up: by the link (its frame given up, the queues dropped, the line closed),
// by a change of that setting for that port or output leaving the wire after
// it (its answer holds what the processor held before the change), or after
// as long as the protocol keeps a frame with nothing heard from the
// processor. A report of that setting for that port or output is the answer
// of one of them; any other (a read's answer the link's resend brought late,
// another port's) is awaited by nobody. Noted on the link's threads, asked
// on the window thread.
class AskedQueries {
public:
    // More than windows ever keep waiting; the oldest goes first.
    static constexpr std::size_t kMaxOutstanding = 256;
    // How long a query waits for its answer with nothing heard, the link's
    // clock in milliseconds.
    struct Timing {
        std::function<std::int64_t()> now;
        std::function<std::int64_t()> waitMs;
    };

    AskedQueries();
    void SetTiming(Timing timing);

    // The query has left the wire: its answer is awaited.
    void Left(const SettingQuestion &question);
    // The link gave up every one that left.
    void GivenUp();
    // A change of that setting has left the wire: the queries of it that
    // left before await those parts no more.
    void Changed(const SettingChange &change);
    // A report of the processor's state came: a query still waiting counts
    // its wait from now. One that waited its time with nothing heard is
    // given up first (its answer was lost).
    void Heard();
    // A report of part `part` (AnswerParts) of `question`'s setting, which
    // shows something other than what the program holds of it: true when it
    // answers a query still outstanding, which then awaits that part no
    // more. Heard too.
    bool Answers(const SettingQuestion &question, int part);
    // Whether a query still outstanding awaits that part: a report of it
    // that shows nothing new is no answer, the query waits on. Heard too.
    bool Awaits(const SettingQuestion &question, int part);
    std::size_t Outstanding() const;

private:
    struct Query {
        SettingQuestion question;
        std::uint16_t partsDue; // a bit a part
        std::int64_t waitingSince;
    };
    // Under the lock.
    std::int64_t Now() const;
    void HeardAt(std::int64_t now);
    // The oldest query awaiting that part, once those that waited their time are given up.
    std::deque<Query>::iterator Due(const SettingQuestion &question, int part);

    mutable std::mutex lock_;
    Timing timing_;
    std::deque<Query> outstanding_;
};

} // namespace slate
