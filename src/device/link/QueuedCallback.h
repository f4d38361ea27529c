#pragma once

#include "device/link/CallbackTable.h"

#include <QObject>

#include <functional>

namespace slate {

// A CallBackFunction that hands a copy of each record to `handler` on the
// thread of `receiver` through its event queue, so records reach the window
// thread in the order they arrived. The receiver must outlive the link (the
// main window does: the communication object is deleted before it); records
// still queued when it is destroyed are discarded with its events.
CallBackFunction MakeQueuedCallback(QObject *receiver, std::function<void(const ReplyRecord &)> handler);

} // namespace slate
