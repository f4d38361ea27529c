#include "device/link/AsyDevice.h"

#include <algorithm>
#include <cstring>

namespace slate {

IoResult AsyIODevice::ResultOf(IoBuffer *buffer)
{
    return IoResult{buffer->data.data(), std::min(buffer->transferred, buffer->data.size()), buffer->error,
                    buffer->kind};
}

void AsyIODevice::Write(const std::uint8_t *data, int length)
{
    if (!data || length <= 0 || length > kMaxWriteLength)
        return;
    IoBuffer *buffer = m_writePool.Acquire();
    if (!buffer)
        return;
    buffer->kind = IoBuffer::Write;
    buffer->owner = this;
    buffer->length = std::size_t(length);
    std::memcpy(buffer->data.data(), data, std::size_t(length));
    {
        std::lock_guard lock(m_writeLock);
        if (m_writeInFlight) {
            m_writeQueue.push_back(buffer);
            return;
        }
        m_writeInFlight = true;
    }
    StartWrite(buffer);
}

void AsyIODevice::StartWrite(IoBuffer *buffer)
{
    while (buffer) {
        if (WriteOverlapped(buffer, int(buffer->length)))
            return;
        m_writePool.Release(buffer);
        std::lock_guard lock(m_writeLock);
        if (m_writeQueue.empty()) {
            m_writeInFlight = false;
            return;
        }
        buffer = m_writeQueue.front();
        m_writeQueue.pop_front();
    }
}

void AsyIODevice::WriteFinished()
{
    IoBuffer *next = nullptr;
    {
        std::lock_guard lock(m_writeLock);
        if (m_writeQueue.empty()) {
            m_writeInFlight = false;
            return;
        }
        next = m_writeQueue.front();
        m_writeQueue.pop_front();
    }
    StartWrite(next);
}

std::size_t AsyIODevice::QueuedWrites() const
{
    std::lock_guard lock(m_writeLock);
    return m_writeQueue.size() + (m_writeInFlight ? 1 : 0);
}

void AsyIODevice::PostRead(IoBuffer *buffer)
{
    if (!buffer)
        return;
    buffer->owner = this;
    buffer->ClearStatus();
    buffer->kind = IoBuffer::Read;
    if (!ReadOverlapped(buffer))
        m_readPool.Release(buffer);
}

void AsyIODevice::CompleteIo(IoBuffer *buffer, std::error_code error, std::size_t transferred)
{
    if (!buffer)
        return;
    buffer->error = error;
    buffer->transferred = transferred;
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
        OnRecvFailed(error, ResultOf(buffer));
        m_readPool.Release(buffer);
        break;
    default:
        OnOtherFailure(error, buffer);
        break;
    }
}

} // namespace slate
