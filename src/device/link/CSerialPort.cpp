/*
 * Serial port on the worker pool. Open or OpenDevice claims the object once and keeps the platform
 * handle; the first read or write moves that handle into an asio stream descriptor on the pool's
 * shared context. Read completions go to CompleteIo, then to OnRecv, OnClose or OnRecvFailed.
 * StreamWrite runs writes through LockedWriteStream, under the same m_ioLock that Close takes.
 * Close drops whatever is pending and the exclusive claim. Lose closes the port, then tells each
 * listener.
 */
#include "device/link/CSerialPort.h"

#include "device/link/IocpPool.h"
#include "device/link/StreamWrite.h"
#include "platform/SerialDevice.h"
#include "platform/SerialReadStatus.h"

#include <asio/error.hpp>

#include <algorithm>

#include <sys/ioctl.h>
#include <termios.h>

namespace slate {

namespace {

// OnRecvFailed ignores this error as the port's own close, so a read that ends after Close leaves
// no trace.
std::error_code PortAborted()
{
    return std::make_error_code(std::errc::operation_canceled);
}

} // namespace

// The constructor is private, so make_shared cannot reach it; the shared_ptr is what lets
// ReadOverlapped take weak_from_this.
std::shared_ptr<CSerialPort> CSerialPort::Create()
{
    return std::shared_ptr<CSerialPort>(new CSerialPort());
}

CSerialPort::~CSerialPort()
{
    Close();
}

// m_used stays set even when the open then fails, so a failed or closed object can never open
// again.
bool CSerialPort::ClaimForOpening()
{
    std::lock_guard lock(m_ioLock);
    if (m_used) {
        m_lastError = std::make_error_code(std::errc::already_connected);
        return false;
    }
    m_used = true;
    return true;
}

bool CSerialPort::Open(int port, int baud)
{
    if (!ClaimForOpening())
        return false;
    std::error_code error;
    platform::SerialHandle handle = platform::openSerialPort(port, baud, error);
    return Adopt(std::move(handle), error);
}

bool CSerialPort::OpenDevice(const QString &devicePath, int baud)
{
    if (!ClaimForOpening())
        return false;
    std::error_code error;
    platform::SerialHandle handle = platform::openSerialDevice(devicePath, baud, error);
    return Adopt(std::move(handle), error);
}

// A null handle with no error code still fails, as no_such_device, so LastError is never clear
// after a failed open.
bool CSerialPort::Adopt(platform::SerialHandle handle, std::error_code error)
{
    std::lock_guard lock(m_ioLock);
    if (!handle) {
        m_lastError = error ? error : std::make_error_code(std::errc::no_such_device);
        return false;
    }
    m_handle = std::move(handle);
    m_open = true;
    m_lastError.clear();
    return true;
}

bool CSerialPort::IsOpen() const
{
    std::lock_guard lock(m_ioLock);
    return m_open;
}

std::error_code CSerialPort::LastError() const
{
    std::lock_guard lock(m_ioLock);
    return m_lastError;
}

// Once EnsureStream has run, m_handle has been released and only the stream holds the descriptor.
int CSerialPort::GetHandle() const
{
    std::lock_guard lock(m_ioLock);
    if (m_stream)
        return m_stream->native_handle();
    return m_handle.fd();
}

void CSerialPort::AddListener(SerialPort_Event *listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_listenerLock);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CSerialPort::RemoveListener(SerialPort_Event *listener)
{
    std::lock_guard lock(m_listenerLock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// Runs under m_ioLock, which the caller holds. If assign fails, the descriptor stays in m_handle
// and Close closes it.
bool CSerialPort::EnsureStream()
{
    if (m_stream)
        return true;
    IocpPool *pool = Pool();
    if (!m_open || !m_handle || !pool)
        return false;
    m_context = pool->SharedContext();
    auto stream = std::make_unique<asio::posix::stream_descriptor>(*m_context);
    std::error_code ec;
    stream->assign(m_handle.fd(), ec);
    if (ec)
        return false;
    // Released only after assign succeeds, so exactly one owner closes the descriptor.
    m_handle.release(); // the descriptor owns it now
    m_stream = std::move(stream);
    return true;
}

// The descriptor object is moved into a local and destroyed after m_ioLock is released. m_used is
// never reset, so the port stays closed.
void CSerialPort::Close()
{
    std::unique_ptr<asio::posix::stream_descriptor> stream;
    {
        std::lock_guard lock(m_ioLock);
        m_open = false;
        if (m_stream) {
            // What the port still holds has not left: it never does, and
            // the close does not wait for it to drain.
            std::error_code ignored;
            platform::purgeSerial(m_stream->native_handle(), ignored);
            // asio closes without dropping the exclusive claim; a pty slave
            // would refuse the next opener while its master lives.
            ::ioctl(m_stream->native_handle(), TIOCNXCL);
            m_stream->close(ignored);
        }
        stream = std::move(m_stream);
        m_handle.close();
    }
}

// The m_open check and Close take the lock separately. A port its owner already closed tells no
// listener.
void CSerialPort::Lose()
{
    {
        std::lock_guard lock(m_ioLock);
        if (!m_open)
            return; // closed by its owner meanwhile
    }
    Close();
    std::lock_guard lock(m_listenerLock);
    // The recursive lock lets a listener call back into the port on this thread.
    for (SerialPort_Event *listener : m_listeners)
        listener->OnPortLost(this);
}

// ---------------------------------------------------------------- I/O

bool CSerialPort::ReadOverlapped(IoBuffer *buffer)
{
    if (!buffer)
        return false;
    std::lock_guard lock(m_ioLock);
    if (!EnsureStream())
        return false;
    std::weak_ptr<CSerialPort> self = weak_from_this();
    // The read is capped at kReadLength: a 64 KiB buffer still reads at most 16384 bytes.
    m_stream->async_read_some(asio::buffer(buffer->data.data(), std::min(kReadLength, buffer->data.size())),
                              [self, buffer](const std::error_code &ec, std::size_t n) {
                                  // Once the port is gone, the buffer is not touched. A read that
                                  // completes after Close is reported as aborted, whatever its own
                                  // result.
                                  auto port = self.lock();
                                  if (!port)
                                      return; // the port and its buffers are gone
                                  // Bytes that arrive after a close belong to nobody.
                                  port->CompleteIo(buffer, port->IsOpen() ? ec : PortAborted(), n);
                              });
    return true;
}

bool CSerialPort::WriteOverlapped(IoBuffer *buffer, int length)
{
    // A length of zero or below is refused before the stream is made.
    if (!buffer || length <= 0)
        return false;
    {
        // The lock is dropped before StreamWrite::Continue, which takes it again through
        // LockedWriteStream for each write.
        std::lock_guard lock(m_ioLock);
        if (!EnsureStream())
            return false;
    }
    buffer->length = std::size_t(length);
    StreamWrite::Continue(*this, buffer, 0);
    return true;
}

// The lock travels with the pointer, so Close cannot swap the stream while a write is issued. The
// pointer is null once the port is closed.
std::pair<std::unique_lock<std::mutex>, asio::posix::stream_descriptor *> CSerialPort::LockedWriteStream()
{
    std::unique_lock lock(m_ioLock);
    asio::posix::stream_descriptor *stream = m_stream.get();
    return {std::move(lock), stream};
}

void CSerialPort::WriteBytes(std::span<const std::uint8_t> bytes)
{
    Write(bytes.data(), int(bytes.size()));
}

void CSerialPort::WriteBytesTimed(std::span<const std::uint8_t> bytes, std::function<void()> begun)
{
    Write(bytes.data(), int(bytes.size()), std::move(begun));
}

void CSerialPort::OnRecv(const IoResult &result)
{
    // Delivery holds the listener lock, so RemoveListener waits for a call that is under way.
    std::lock_guard lock(m_listenerLock);
    for (SerialPort_Event *listener : m_listeners)
        listener->OnReceive(result.data, int(result.bytes));
}

void CSerialPort::OnClose()
{
    // A read of nothing on a tty in raw mode: the line hung up.
    Lose();
}

void CSerialPort::OnRecvFailed(std::error_code error, const IoResult &)
{
    if (error == std::errc::operation_canceled)
        return; // our own close
    // A transient error reads on with a fresh buffer. Any other error takes the port down through
    // Lose.
    if (platform::classifySerialReadError(error) == platform::SerialReadStatus::Transient) {
        // Nothing lost: read on with a fresh buffer (this one goes back to the pool).
        PostRead(ReadPool().Acquire());
        return;
    }
    Lose();
}

} // namespace slate
