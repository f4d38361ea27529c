/*
 * Wraps reply handlers so records reach a receiver's thread through a ThreadHop child of the
 * receiver, created on first use and shared by all its callbacks. Each delivered record is copied
 * into a task, together with a stamp taken on the delivering thread, and offered to the hop. With
 * a coalesce key, OfferLatest receives an id that combines a per-callback number with the key.
 */
#include "device/link/QueuedCallback.h"

#include "device/link/ThreadHop.h"

#include <atomic>

namespace slate {

namespace {

constexpr const char *kReplyHopName = "slate-reply-hop";

ThreadHop *FindReplyHop(const QObject &receiver)
{
    // Direct children only: a child window has a hop of its own.
    return receiver.findChild<ThreadHop *>(QString::fromLatin1(kReplyHopName), Qt::FindDirectChildrenOnly);
}

ThreadHop *ReplyHopOf(QObject *receiver)
{
    if (ThreadHop *hop = FindReplyHop(*receiver))
        return hop;
    // The hop is a Qt child of the receiver, so Qt deletes it together with the receiver.
    auto *hop = new ThreadHop(receiver, kReplyHopCapacity);
    hop->setObjectName(QString::fromLatin1(kReplyHopName));
    return hop;
}

std::uint64_t NextCallbackId()
{
    static std::atomic<std::uint32_t> next{0};
    // The callback number fills the high 32 bits and the coalesce key the low 32. For example, the
    // second callback with key 7 uses 0x0000000200000007, so different callbacks do not replace
    // each other's records.
    return std::uint64_t(++next) << 32;
}

} // namespace

CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler,
                                    ReplyCoalesceKey coalesce)
{
    // An empty handler yields an empty CallBackFunction, which CallbackTable::Register refuses.
    if (!handler)
        return {};
    return MakeStampedQueuedCallback(
        receiver, {}, [handler = std::move(handler)](const ReplyRecord &record, std::uint64_t) { handler(record); },
        std::move(coalesce));
}

CallBackFunction MakeStampedQueuedCallback(QObject *receiver, ReplyStamp stamp, StampedReplyHandler handler,
                                           ReplyCoalesceKey coalesce)
{
    if (!receiver || !handler)
        return {};
    const ThreadHop::Poster post = ReplyHopOf(receiver)->poster();
    // The handler is shared, so each task copies a pointer instead of the handler.
    auto shared = std::make_shared<StampedReplyHandler>(std::move(handler));
    auto task = [shared, stamp = std::move(stamp)](const ReplyRecord &record) {
        // The stamp is read when the task is built, on the delivering thread; without a stamp it
        // is 0.
        return [shared, copy = record, at = stamp ? stamp() : 0] { (*shared)(copy, at); };
    };
    if (!coalesce)
        return [post, task](const ReplyRecord &record) { post.Offer(task(record)); };
    const std::uint64_t id = NextCallbackId();
    return [post, task, id, coalesce = std::move(coalesce)](const ReplyRecord &record) {
        // A record whose key is nullopt is offered normally and is never replaced.
        if (const std::optional<std::uint32_t> key = coalesce(record))
            post.OfferLatest(id | *key, task(record));
        else
            post.Offer(task(record));
    };
}

ReplyCoalesceKey LatestOnly()
{
    // The key is always 0, so each new record replaces the one of this callback still waiting.
    return [](const ReplyRecord &) { return std::optional<std::uint32_t>(0); };
}

std::size_t RepliesWaiting(const QObject &receiver)
{
    const ThreadHop *hop = FindReplyHop(receiver);
    return hop ? hop->Waiting() : 0;
}

std::uint64_t RepliesDropped(const QObject &receiver)
{
    const ThreadHop *hop = FindReplyHop(receiver);
    return hop ? hop->Dropped() : 0;
}

} // namespace slate
