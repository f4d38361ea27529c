/*
 * Lends reusable I/O buffers. The pool starts with one buffer and grows on demand up to
 * kMaxBuffers, and free buffers are tracked by index in m_free. Acquire takes the most recently
 * released buffer, and Release finds a buffer's index by address.
 */
#include "device/link/IoBufferPool.h"

#include <algorithm>

namespace slate {

IoBufferPool::IoBufferPool()
{
    m_buffers.push_back(std::make_unique<IoBuffer>());
    m_free.push_back(0);
}

IoBuffer *IoBufferPool::Acquire()
{
    std::lock_guard lock(m_lock);
    std::size_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else if (m_buffers.size() < kMaxBuffers) {
        m_buffers.push_back(std::make_unique<IoBuffer>());
        index = m_buffers.size() - 1;
    } else {
        return nullptr;
    }
    IoBuffer *buffer = m_buffers[index].get();
    // The buffer is reset here, so it comes back with no error, count, length, owner or kind,
    // whatever its last use was.
    buffer->ClearStatus();
    buffer->owner = nullptr;
    buffer->kind = IoBuffer::Free;
    return buffer;
}

void IoBufferPool::Release(IoBuffer *buffer)
{
    if (!buffer)
        return;
    std::lock_guard lock(m_lock);
    // Both searches are linear and bounded by kMaxBuffers; a pointer that is not found or is
    // already free is ignored.
    auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [&](const auto &b) { return b.get() == buffer; });
    if (it == m_buffers.end())
        return;
    const std::size_t index = std::size_t(it - m_buffers.begin());
    if (std::find(m_free.begin(), m_free.end(), index) != m_free.end())
        return;
    m_free.push_back(index);
}

std::size_t IoBufferPool::size() const
{
    std::lock_guard lock(m_lock);
    return m_buffers.size();
}

std::size_t IoBufferPool::freeCount() const
{
    std::lock_guard lock(m_lock);
    return m_free.size();
}

} // namespace slate
