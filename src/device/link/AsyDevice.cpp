/*
 * Sends the bytes of a device one write at a time in the order they were given, and routes every
 * completed read or write to the hooks of the subclass. A write either starts at once or waits in
 * a queue under m_writeLock, while m_writeInFlight marks that one write has started and its end is
 * not yet handled. CompleteIo takes each completion, dispatches it by the buffer's kind and then,
 * for writes, starts the next queued write through WriteFinished. A read buffer is posted again
 * after each non-empty or empty read, so one read per buffer stays outstanding until a read fails.
 */
#include "device/link/AsyDevice.h"

#include <algorithm>
#include <cstring>

namespace slate {

IoResult AsyIODevice::ResultOf(IoBuffer *buffer)
{
    // The byte count is capped at the buffer's capacity, so the result never reaches past data
    // even if the completion reports more bytes.
    return IoResult{buffer->data.data(), std::min(buffer->transferred, buffer->data.size()), buffer->error,
                    buffer->kind};
}

AsyIODevice::~AsyIODevice()
{
    // The queue is taken out under the lock, and the callbacks then run without it, because
    // m_writeLock is not recursive.
    std::deque<PendingWrite> left;
    {
        std::lock_guard lock(m_writeLock);
        left.swap(m_writeQueue);
    }
    for (PendingWrite &write : left)
        if (write.begun)
            write.begun();
}

void AsyIODevice::Write(const std::uint8_t *data, int length, WriteBegun begun)
{
    // Only lengths from 1 to kMaxWriteLength get a buffer, and Acquire may also give none when the
    // pool is empty; either way the write is dropped.
    IoBuffer *buffer = data && length > 0 && length <= kMaxWriteLength ? m_writePool.Acquire() : nullptr;
    if (!buffer) {
        if (begun)
            begun(); // dropped: nothing holds the line
        return;
    }
    buffer->kind = IoBuffer::Write;
    buffer->owner = this;
    buffer->length = std::size_t(length);
    std::memcpy(buffer->data.data(), data, std::size_t(length));
    PendingWrite write{buffer, std::move(begun)};
    {
        std::lock_guard lock(m_writeLock);
        // Another write has started and its end is not yet handled, so this one waits, and its
        // begun runs only when it starts.
        if (m_writeInFlight) {
            m_writeQueue.push_back(std::move(write));
            return;
        }
        // The flag is set under the lock before starting, so a concurrent Write queues behind this
        // one instead of starting a second operation.
        m_writeInFlight = true;
    }
    StartWrite(std::move(write));
}

void AsyIODevice::StartWrite(PendingWrite write)
{
    // A write that fails to start gives its buffer back and the next queued write is tried at
    // once, so one failed start never stalls the queue; the flag stays set until the queue is
    // empty.
    while (write.buffer) {
        const bool started = WriteOverlapped(write.buffer, int(write.buffer->length));
        // Told after the operation started: its bytes go no earlier.
        if (write.begun)
            write.begun();
        if (started)
            return;
        m_writePool.Release(write.buffer);
        std::lock_guard lock(m_writeLock);
        if (m_writeQueue.empty()) {
            m_writeInFlight = false;
            return;
        }
        write = std::move(m_writeQueue.front());
        m_writeQueue.pop_front();
    }
}

// Called after each write's completion has been handled: either the next queued write gets the
// in-flight slot, or the slot is freed.
void AsyIODevice::WriteFinished()
{
    PendingWrite next;
    {
        std::lock_guard lock(m_writeLock);
        if (m_writeQueue.empty()) {
            m_writeInFlight = false;
            return;
        }
        next = std::move(m_writeQueue.front());
        m_writeQueue.pop_front();
    }
    StartWrite(std::move(next));
}

std::size_t AsyIODevice::QueuedWrites() const
{
    std::lock_guard lock(m_writeLock);
    // The started write counts as one, so the value is zero only when nothing is queued or under
    // way.
    return m_writeQueue.size() + (m_writeInFlight ? 1 : 0);
}

void AsyIODevice::PostRead(IoBuffer *buffer)
{
    if (!buffer)
        return;
    buffer->owner = this;
    buffer->ClearStatus();
    buffer->kind = IoBuffer::Read;
    // When the subclass refuses the read, the buffer goes back to the read pool and that buffer's
    // chain of reads ends.
    if (!ReadOverlapped(buffer))
        m_readPool.Release(buffer);
}

void AsyIODevice::CompleteIo(IoBuffer *buffer, std::error_code error, std::size_t transferred)
{
    if (!buffer)
        return;
    buffer->error = error;
    buffer->transferred = transferred;
    // The kind is read before the handlers run, because they hand the buffer back to a pool.
    const bool wasWrite = buffer->kind == IoBuffer::Write;
    if (error)
        buffer->owner->OnIoFailed(error, buffer);
    else
        buffer->owner->OnIoComplete(buffer);
    if (wasWrite)
        WriteFinished();
}

void AsyIODevice::OnIoComplete(IoBuffer *buffer)
{
    switch (buffer->kind) {
    case IoBuffer::Write:
        OnSend(ResultOf(buffer));
        m_writePool.Release(buffer);
        break;
    case IoBuffer::Read:
        // A read of zero bytes means the peer closed the stream, so OnClose runs instead of
        // OnRecv.
        if (buffer->transferred > 0)
            OnRecv(ResultOf(buffer));
        else
            OnClose();
        PostRead(buffer); // keep one read outstanding per buffer
        break;
    default:
        OnOtherComplete(buffer);
        break;
    }
}

void AsyIODevice::OnIoFailed(std::error_code error, IoBuffer *buffer)
{
    switch (buffer->kind) {
    case IoBuffer::Write:
        OnSendFailed(error, ResultOf(buffer));
        m_writePool.Release(buffer);
        break;
    case IoBuffer::Read:
        // A failed read is not posted again; its buffer goes back to the pool.
        OnRecvFailed(error, ResultOf(buffer));
        m_readPool.Release(buffer);
        break;
    default:
        OnOtherFailure(error, buffer);
        break;
    }
}

} // namespace slate
