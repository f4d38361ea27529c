#include "device/link/QueuedCallback.h"

#include "device/link/ThreadHop.h"

namespace slate {

CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler)
{
    if (!receiver || !handler)
        return {};
    auto *hop = new ThreadHop(receiver);
    auto shared = std::make_shared<std::function<void(const ReplyRecord &)>>(std::move(handler));
    return [hop, shared](const ReplyRecord &record) { hop->Post([shared, copy = record] { (*shared)(copy); }); };
}

} // namespace slate
