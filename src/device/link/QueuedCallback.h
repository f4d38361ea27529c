#pragma once

#include "device/link/CallbackTable.h"

#include <QObject>

#include <functional>

namespace slate {

// A CallBackFunction that hands a copy of each record to `handler` on the
// thread of `receiver` through its event queue, so records reach the window
// thread in the order they arrived. Records still queued when the receiver
// is destroyed are dropped, and so is every record delivered after that: the
// callback may outlive its receiver in the link's table.
CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler);

} // namespace slate
