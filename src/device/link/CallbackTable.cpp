/*
 * Maps each key to one callback under a single mutex. Deliver copies the callback out and calls it
 * without the lock, so a callback may register or unregister keys.
 */
#include "device/link/CallbackTable.h"

namespace slate {

bool CallbackTable::Register(std::int16_t key, CallBackFunction callback)
{
    if (!callback)
        return false;
    std::lock_guard lock(m_lock);
    // try_emplace leaves an existing entry in place: the first registration wins and a duplicate
    // returns false.
    return m_callbacks.try_emplace(key, std::move(callback)).second;
}

bool CallbackTable::Contains(std::int16_t key) const
{
    std::lock_guard lock(m_lock);
    return m_callbacks.count(key) != 0;
}

bool CallbackTable::Deliver(std::int16_t key, const ReplyRecord &record) const
{
    CallBackFunction callback;
    {
        std::lock_guard lock(m_lock);
        auto it = m_callbacks.find(key);
        if (it == m_callbacks.end())
            return false;
        callback = it->second;
    }
    // Runs outside the lock, so a callback unregistered at the same moment may still get this one
    // record.
    callback(record);
    return true;
}

void CallbackTable::Unregister(std::int16_t key)
{
    CallBackFunction gone;
    {
        std::lock_guard lock(m_lock);
        auto it = m_callbacks.find(key);
        if (it == m_callbacks.end())
            return;
        // Moved out so the callback and its captures are destroyed after m_lock is released.
        gone = std::move(it->second);
        m_callbacks.erase(it);
    }
}

void CallbackTable::Clear()
{
    std::lock_guard lock(m_lock);
    m_callbacks.clear();
}

} // namespace slate
