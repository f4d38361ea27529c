#include "device/link/QueuedCallback.h"

#include "device/link/ThreadHop.h"

namespace slate {

CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler)
{
    if (!receiver || !handler)
        return {};
    const ThreadHop::Poster post = (new ThreadHop(receiver))->poster();
    auto shared = std::make_shared<std::function<void(const ReplyRecord &)>>(std::move(handler));
    return [post, shared](const ReplyRecord &record) { post([shared, copy = record] { (*shared)(copy); }); };
}

} // namespace slate
