#pragma once

#include "device/ReplyRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace slate {

// Keys of the reports the link makes itself (reply ids are keys too).
inline constexpr std::int16_t KEY_LINK_STATE = 0x0300;
inline constexpr std::int16_t KEY_INPUT_SIGNAL = 0x0301;
inline constexpr std::int16_t KEY_PACKAGE_SENT = 0x0303;
inline constexpr std::int16_t KEY_DEVICE_FOUND = 0x0304;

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
    // Calls the handler of the key, if any, outside the table's lock so a
    // handler may use the table itself. False when nobody listens.
    bool Deliver(std::int16_t key, const ReplyRecord &record) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::map<std::int16_t, CallBackFunction> m_callbacks;
};

} // namespace slate
