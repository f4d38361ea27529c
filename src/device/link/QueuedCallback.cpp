#include "device/link/QueuedCallback.h"

#include <QMetaObject>

#include <memory>

namespace slate {

CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler)
{
    if (!receiver || !handler)
        return {};
    auto shared = std::make_shared<std::function<void(const ReplyRecord &)>>(std::move(handler));
    return [receiver, shared](const ReplyRecord &record) {
        QMetaObject::invokeMethod(receiver, [shared, copy = record] { (*shared)(copy); }, Qt::QueuedConnection);
    };
}

} // namespace slate
