/*
 * Keeps a single outgoing TCP connection on an asio context shared with the worker pool. Connect
 * moves m_state from Idle through Pausing and Connecting to Connected or Closed, using one timer
 * first for the pause and then for the timeout, and Finish reports the outcome once, whichever
 * path gets there first. Reads go through async_read_some into read-pool buffers and come back
 * through CompleteIo, and writes go through StreamWrite, which borrows the socket under m_ioLock.
 * Each asio handler holds only a weak pointer, so completions that arrive after the socket is gone
 * do nothing. Events run under the recursive m_eventLock, and Close empties them.
 */
#include "device/link/AsySocket.h"

#include "device/files/CommandLog.h"
#include "device/link/IocpPool.h"
#include "device/link/StreamWrite.h"
#include "device/protocol/LargePackage.h"

#include <asio/error.hpp>

#include <algorithm>
#include <chrono>

namespace slate {

namespace {

std::error_code Aborted()
{
    return std::make_error_code(std::errc::operation_canceled);
}

} // namespace

// The constructor is private and handlers use weak_from_this, so a socket exists only as a
// shared_ptr. When association fails, the new socket is released here.
std::shared_ptr<AsySocket> AsySocket::Create(IocpPool *pool, Events events)
{
    if (!pool || !pool->Running())
        return nullptr;
    std::shared_ptr<AsySocket> socket(new AsySocket(pool->SharedContext(), std::move(events)));
    if (!IocpAssociate(pool, socket.get()))
        return nullptr;
    return socket;
}

AsySocket::AsySocket(std::shared_ptr<asio::io_context> context, Events events)
    : m_context(std::move(context)), m_socket(*m_context), m_timer(*m_context), m_events(std::move(events))
{
}

// Cancelling and closing ends the pending waits and operations, and their handlers find the weak
// pointer expired.
AsySocket::~AsySocket()
{
    std::lock_guard lock(m_ioLock);
    std::error_code ignored;
    m_timer.cancel();
    m_socket.close(ignored);
}

int AsySocket::GetHandle() const
{
    std::lock_guard lock(m_ioLock);
    // The const_cast is needed because asio's native_handle is not const. The result is -1 while
    // the socket is closed.
    return m_socket.is_open() ? int(const_cast<asio::ip::tcp::socket &>(m_socket).native_handle()) : -1;
}

bool AsySocket::IsConnected() const
{
    std::lock_guard lock(m_ioLock);
    return m_state == State::Connected;
}

// ---------------------------------------------------------------- connecting

bool AsySocket::Connect(const asio::ip::tcp::endpoint &to, int pauseMs, int timeoutMs, ConnectDone done)
{
    std::lock_guard lock(m_ioLock);
    // A socket connects once: any state but Idle, including Closed, is refused.
    if (m_state != State::Idle)
        return false;
    m_state = State::Pausing;
    m_target = to;
    m_timeoutMs = std::max(0, timeoutMs);
    m_done = std::move(done);
    // The pause that lets a socket closed just before go, without holding the caller.
    m_timer.expires_after(std::chrono::milliseconds(std::max(0, pauseMs)));
    m_timer.async_wait([self = weak_from_this()](const std::error_code &) {
        if (auto socket = self.lock())
            socket->StartConnect();
    });
    return true;
}

void AsySocket::StartConnect()
{
    {
        std::lock_guard lock(m_ioLock);
        if (m_state != State::Pausing)
            return;
        std::error_code ec;
        // The socket is opened for IPv4, so the target has to be an IPv4 endpoint.
        m_socket.open(asio::ip::tcp::v4(), ec);
        if (!ec) {
            m_state = State::Connecting;
            m_socket.async_connect(m_target, [self = weak_from_this()](const std::error_code &error) {
                if (auto socket = self.lock())
                    socket->OnConnectDone(error);
            });
            // The same timer now times the connect; a cancelled wait returns early and a late one
            // finds the state changed.
            m_timer.expires_after(std::chrono::milliseconds(m_timeoutMs));
            m_timer.async_wait([self = weak_from_this()](const std::error_code &error) {
                if (error)
                    return; // cancelled: the connect ended first
                if (auto socket = self.lock())
                    socket->OnConnectTimeout();
            });
            return;
        }
        // A failed open ends the attempt. Finish runs after the lock is released because it takes
        // m_ioLock itself, and std::mutex is not recursive.
        m_state = State::Closed;
    }
    Finish(false);
}

void AsySocket::OnConnectTimeout()
{
    {
        std::lock_guard lock(m_ioLock);
        if (m_state != State::Connecting)
            return;
        m_state = State::Closed;
        std::error_code ignored;
        // Closing aborts the pending async_connect, and its handler returns because the state is
        // no longer Connecting.
        m_socket.close(ignored); // the pending connect ends as aborted and is ignored
    }
    Finish(false);
}

void AsySocket::OnConnectDone(const std::error_code &error)
{
    bool ok = false;
    {
        std::lock_guard lock(m_ioLock);
        if (m_state != State::Connecting)
            return; // timed out or closed meanwhile
        // Cancelling the timeout makes its handler return on the error. If the handler already
        // ran, the state check above stops this call.
        m_timer.cancel();
        std::error_code ignored;
        if (error) {
            m_state = State::Closed;
            m_socket.close(ignored);
        } else {
            m_state = State::Connected;
            ok = true;
            // No delay for small frames; a small send buffer so a completed
            // write means the bytes left for the network. Errors are harmless.
            m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            m_socket.set_option(asio::socket_base::send_buffer_size(0), ignored);
        }
    }
    Finish(ok);
}

// m_finished makes the report happen once, whether it comes from an open failure, a timeout, a
// connect result or Close. The callbacks run outside m_ioLock so they may close or write. The
// order is the connected event, then the first read, then done.
void AsySocket::Finish(bool ok)
{
    ConnectDone done;
    {
        std::lock_guard lock(m_ioLock);
        if (m_finished)
            return;
        m_finished = true;
        done = std::move(m_done);
    }
    {
        std::lock_guard lock(m_eventLock);
        if (m_events.connected)
            m_events.connected(this, ok);
    }
    if (ok)
        PostRead(ReadPool().Acquire());
    if (done)
        done(ok);
}

// ---------------------------------------------------------------- closing

bool AsySocket::CloseSocket()
{
    std::lock_guard lock(m_ioLock);
    const bool wasConnected = m_state == State::Connected;
    m_state = State::Closed;
    std::error_code ignored;
    m_timer.cancel();
    if (m_socket.is_open()) {
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        m_socket.close(ignored);
    }
    return wasConnected;
}

void AsySocket::Close()
{
    {
        std::lock_guard lock(m_eventLock);
        // Clearing the events first means that neither this close nor any late completion reports
        // anything.
        m_events = {};
    }
    CloseSocket();
    // While a connect is pending, done(false) runs here. The connected event stays silent because
    // the events were just cleared.
    Finish(false); // a connect still under way ends here
}

void AsySocket::Lose()
{
    // CloseSocket returns true only for a socket that was Connected, so lost fires at most once
    // and never after Close.
    if (!CloseSocket())
        return; // closed already: reported once, or closed by its owner
    std::lock_guard lock(m_eventLock);
    if (m_events.lost)
        m_events.lost(this);
}

// ---------------------------------------------------------------- I/O

bool AsySocket::ReadOverlapped(IoBuffer *buffer)
{
    if (!buffer)
        return false;
    std::lock_guard lock(m_ioLock);
    if (m_state != State::Connected)
        return false;
    // Each read asks for at most kReadLength bytes, and less if the buffer is smaller.
    m_socket.async_read_some(asio::buffer(buffer->data.data(), std::min(kReadLength, buffer->data.size())),
                             [self = weak_from_this(), buffer](const std::error_code &ec, std::size_t n) {
                                 auto socket = self.lock();
                                 if (!socket)
                                     return;
                                 // Once the socket has left Connected, any result is reported as
                                 // operation_canceled, so OnRecvFailed takes it for the socket's
                                 // own close. Bytes from such a read never reach OnRecv.
                                 socket->CompleteIo(buffer, socket->IsConnected() ? ec : Aborted(), n);
                             });
    return true;
}

// The state is checked under the lock, then the buffer goes to StreamWrite from offset 0.
// StreamWrite reaches the socket only through LockedWriteStream.
bool AsySocket::WriteOverlapped(IoBuffer *buffer, int length)
{
    if (!buffer || length <= 0)
        return false;
    {
        std::lock_guard lock(m_ioLock);
        if (m_state != State::Connected)
            return false;
    }
    buffer->length = std::size_t(length);
    StreamWrite::Continue(*this, buffer, 0);
    return true;
}

// The lock travels with the pointer, so the caller uses the socket only while holding m_ioLock.
// The pointer is null when the socket is not connected.
std::pair<std::unique_lock<std::mutex>, asio::ip::tcp::socket *> AsySocket::LockedWriteStream()
{
    std::unique_lock lock(m_ioLock);
    asio::ip::tcp::socket *stream = m_state == State::Connected ? &m_socket : nullptr;
    return {std::move(lock), stream};
}

void AsySocket::WriteBytes(std::span<const std::uint8_t> bytes)
{
    // A span longer than kMaxWriteLength is dropped by Write, and nothing is told because no begun
    // is given.
    Write(bytes.data(), int(bytes.size()));
}

void AsySocket::OnRecv(const IoResult &result)
{
    std::lock_guard lock(m_eventLock);
    if (m_events.bytes)
        m_events.bytes(this, std::span<const std::uint8_t>(result.data, result.bytes));
}

void AsySocket::OnSend(const IoResult &result)
{
    const auto &magic = LargePackage::magic(LargePackageKind::Package);
    // Only a write whose bytes begin with the package magic raises packageSent; a shorter write
    // cannot match.
    if (result.bytes < magic.size() || !std::equal(magic.begin(), magic.end(), result.data))
        return;
    std::lock_guard lock(m_eventLock);
    if (m_events.packageSent)
        m_events.packageSent(this);
}

void AsySocket::OnClose()
{
    Lose(); // a read of nothing: the peer closed
}

void AsySocket::OnRecvFailed(std::error_code error, const IoResult &)
{
    // This covers reads that were cancelled and reads that ReadOverlapped's handler marked as
    // aborted.
    if (error == std::errc::operation_canceled)
        return; // our own close
    if (error == asio::error::eof) {
        Lose(); // the peer closed
        return;
    }
    // An error is logged only while the socket still counts as connected, so a second failure
    // after Lose stays silent.
    if (IsConnected())
        LogCommandText(QString::asprintf("Socket Error Code:%d", error.value()));
    Lose();
}

} // namespace slate
