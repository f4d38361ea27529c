#pragma once

#include "device/link/IoBuffer.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace slate {

// The buffers of one device's reads or writes. A buffer is allocated once and
// kept until the pool goes; the most recently released one is reused first.
class IoBufferPool {
public:
    static constexpr std::size_t kMaxBuffers = 100;

    IoBufferPool();
    IoBufferPool(const IoBufferPool &) = delete;
    IoBufferPool &operator=(const IoBufferPool &) = delete;

    // A cleared buffer, or null when all kMaxBuffers are in use.
    IoBuffer *Acquire();
    // A buffer of another pool is ignored, and so is a second release.
    void Release(IoBuffer *buffer);

    std::size_t size() const;
    std::size_t freeCount() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<IoBuffer>> m_buffers;
    std::deque<std::size_t> m_free;
};

} // namespace slate
