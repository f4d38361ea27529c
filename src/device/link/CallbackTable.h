#pragma once

#include "device/protocol/ReplyKeys.h"
#include "device/protocol/ReplyRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace slate {

// A reply handler. It runs on the I/O thread that decoded the reply, in
// arrival order, and receives the record as a value it may copy; anything that
// touches windows goes through MakeQueuedCallback.
using CallBackFunction = std::function<void(const ReplyRecord &)>;

// Reply key -> handler. Filled at start-up; the first registration of a key
// wins, so a handler cannot be replaced behind the owner's back.
class CallbackTable {
public:
    // False when the handler is empty or the key is taken.
    bool Register(std::int16_t key, CallBackFunction callback);
    bool Contains(std::int16_t key) const;
    // Removes the handler of the key (its owner is going); a delivery already
    // under way on another thread still completes with its own copy.
    void Unregister(std::int16_t key);
    // Calls the handler of the key, if any, outside the table's lock so a
    // handler may use the table itself. False when nobody listens.
    bool Deliver(std::int16_t key, const ReplyRecord &record) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::map<std::int16_t, CallBackFunction> m_callbacks;
};

} // namespace slate
