#pragma once

#include "device/link/IoBuffer.h"
#include "device/link/IoBufferPool.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>

namespace slate {

class IocpPool;

// The outcome of one completed read or write.
struct IoResult {
    const std::uint8_t *data = nullptr;
    std::size_t bytes = 0;
    std::error_code status;
    IoBuffer::Kind kind = IoBuffer::Free;
};

// Root of the devices served by the worker pool.
class AsyDevice {
public:
    virtual ~AsyDevice() = default;
    virtual void OnIoComplete(IoBuffer *buffer) = 0;
    virtual void OnIoFailed(std::error_code error, IoBuffer *buffer) = 0;
    virtual int GetHandle() const = 0;
    virtual std::uintptr_t GetCompletionKey() const = 0;
};

// A byte device (serial port, TCP socket) whose reads and writes complete on
// the worker pool. Subclasses start the operations (WriteOverlapped,
// ReadOverlapped) and report each completion through CompleteIo; this class
// routes it to OnRecv/OnSend/OnClose and the failure hooks. Writes go out one
// at a time in the order given, so two writers never interleave on the wire.
class AsyIODevice : public AsyDevice {
public:
    static constexpr int kMaxWriteLength = 16383;

    AsyIODevice() = default;
    // Writes still held back never begin: their `begun` runs here.
    ~AsyIODevice() override;
    AsyIODevice(const AsyIODevice &) = delete;
    AsyIODevice &operator=(const AsyIODevice &) = delete;

    void OnIoComplete(IoBuffer *buffer) override;
    void OnIoFailed(std::error_code error, IoBuffer *buffer) override;

    virtual void OnRecv(const IoResult &result) = 0;
    virtual void OnSend(const IoResult &result) = 0;
    virtual void OnClose() = 0;
    virtual void OnOtherComplete(IoBuffer *) {}
    virtual void OnSendFailed(std::error_code, const IoResult &) {}
    virtual void OnRecvFailed(std::error_code, const IoResult &) {}
    virtual void OnOtherFailure(std::error_code, IoBuffer *) {}
    // Starts a read into `buffer`; on failure the buffer goes back to the read pool.
    virtual void PostRead(IoBuffer *buffer);
    // Start the operation; the completion must come back through CompleteIo.
    virtual bool WriteOverlapped(IoBuffer *buffer, int length) = 0;
    virtual bool ReadOverlapped(IoBuffer *buffer) = 0;

    // Run once a write has begun (its operation started) or was dropped, on
    // whichever thread that happened: a write queued behind one whose end is
    // not yet handled begins only then.
    using WriteBegun = std::function<void()>;
    // Queues one write. Longer than kMaxWriteLength, or no buffer free: dropped.
    void Write(const std::uint8_t *data, int length, WriteBegun begun = {});

    // Called by the subclass's completion handler, on a worker thread.
    void CompleteIo(IoBuffer *buffer, std::error_code error, std::size_t transferred);

    IoBufferPool &WritePool() { return m_writePool; }
    IoBufferPool &ReadPool() { return m_readPool; }
    IocpPool *Pool() const { return m_pool.load(); }
    std::size_t QueuedWrites() const;

private:
    friend bool IocpAssociate(IocpPool *pool, AsyIODevice *device);
    struct PendingWrite {
        IoBuffer *buffer = nullptr;
        WriteBegun begun;
    };
    static IoResult ResultOf(IoBuffer *buffer);
    void StartWrite(PendingWrite write);
    void WriteFinished();

    std::atomic<IocpPool *> m_pool{nullptr};
    IoBufferPool m_writePool;
    IoBufferPool m_readPool;
    mutable std::mutex m_writeLock;
    std::deque<PendingWrite> m_writeQueue;
    bool m_writeInFlight = false;
};

} // namespace slate
