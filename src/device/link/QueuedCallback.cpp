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
    auto *hop = new ThreadHop(receiver, kReplyHopCapacity);
    hop->setObjectName(QString::fromLatin1(kReplyHopName));
    return hop;
}

std::uint64_t NextCallbackId()
{
    static std::atomic<std::uint32_t> next{0};
    return std::uint64_t(++next) << 32;
}

} // namespace

CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler,
                                    ReplyCoalesceKey coalesce)
{
    if (!receiver || !handler)
        return {};
    const ThreadHop::Poster post = ReplyHopOf(receiver)->poster();
    auto shared = std::make_shared<std::function<void(const ReplyRecord &)>>(std::move(handler));
    if (!coalesce)
        return [post, shared](const ReplyRecord &record) { post.Offer([shared, copy = record] { (*shared)(copy); }); };
    const std::uint64_t id = NextCallbackId();
    return [post, shared, id, coalesce = std::move(coalesce)](const ReplyRecord &record) {
        auto task = [shared, copy = record] { (*shared)(copy); };
        if (const std::optional<std::uint32_t> key = coalesce(record))
            post.OfferLatest(id | *key, std::move(task));
        else
            post.Offer(std::move(task));
    };
}

ReplyCoalesceKey LatestOnly()
{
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
