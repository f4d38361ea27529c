#pragma once

#include "device/link/CallbackTable.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace slate {

// For a report of which only the latest counts: the part of the record that
// tells one report from another (a slot, a kind), or nothing when this record
// is never replaced by a later one.
using ReplyCoalesceKey = std::function<std::optional<std::uint32_t>(const ReplyRecord &)>;

// Replies that may wait for a receiver's thread: a burst of a whole read-back
// fits; a flood beyond it is dropped and counted.
inline constexpr std::size_t kReplyHopCapacity = 8192;

// A CallBackFunction that hands a copy of each record to `handler` on the
// thread of `receiver` through its event queue, so records reach the window
// thread in the order they arrived. All callbacks of one receiver share one
// bounded hop (ThreadHop): with `coalesce`, a record still waiting is
// replaced by a later one of the same key. Records still queued when the
// receiver is destroyed are dropped, and so is every record delivered after
// that: the callback may outlive its receiver in the link's table.
CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler,
                                    ReplyCoalesceKey coalesce = {});

// As MakeQueuedCallback, and what `stamp` says on the thread that delivers
// the record, as it arrives, goes with the record to `handler` (the link's
// opening it came in).
using ReplyStamp = std::function<std::uint64_t()>;
using StampedReplyHandler = std::function<void(const ReplyRecord &, std::uint64_t stamp)>;
CallBackFunction MakeStampedQueuedCallback(QObject *receiver, ReplyStamp stamp, StampedReplyHandler handler,
                                           ReplyCoalesceKey coalesce = {});

// A constant key: only the latest record of this callback counts.
ReplyCoalesceKey LatestOnly();

// The receiver's replies still waiting for its thread, and those its hop
// dropped (0 when it has none).
std::size_t RepliesWaiting(const QObject &receiver);
std::uint64_t RepliesDropped(const QObject &receiver);

} // namespace slate
