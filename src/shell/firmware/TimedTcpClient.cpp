/*
 * Wraps one asio TCP socket so that each step ends within its time-out, or soon after a shared
 * stop flag is raised. Connect runs through the io_context by Run, which drives it in slices of at
 * most 20 ms. After connecting, the socket is non-blocking: Send and Receive loop over plain calls
 * and wait in AwaitReady with poll in the same slices. AwaitSent watches the kernel's send queue,
 * and Pause sleeps in slices. A client holds one connection at a time: Connect closes any earlier
 * one, and the destructor closes the last.
 */
#include "shell/firmware/TimedTcpClient.h"

#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <thread>

namespace slate {

namespace {
// How often a wait looks at the stop flag.
constexpr std::chrono::milliseconds kStopSlice{20};
} // namespace

TimedTcpClient::TimedTcpClient(const std::atomic<bool> &stop) : m_stop(stop) {}

TimedTcpClient::~TimedTcpClient()
{
    Close();
}

template <class Start> std::error_code TimedTcpClient::Run(Start start, Duration timeout)
{
    if (m_stop.load())
        return asio::error::operation_aborted;
    // The handler only stores its error into this shared slot, which stays alive as long as the
    // handler does; the loop runs the io_context until the slot is filled.
    auto result = std::make_shared<std::optional<std::error_code>>();
    start([result](const std::error_code &ec, auto &&...) { *result = ec; });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool stopped = false;
    while (!*result) {
        const auto now = std::chrono::steady_clock::now();
        // When the deadline has passed, the flag is not read, so a time-out coinciding with a stop
        // reports timed_out.
        if (now >= deadline || (stopped = m_stop.load()))
            break;
        // A run that returned leaves the context stopped, and without restart every later run_for
        // would return at once.
        m_io.restart();
        m_io.run_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kStopSlice));
    }
    if (*result)
        return **result;
    // Timed out or stopped: the operation ends aborted; run it to its end so
    // no handler is left behind for the next step.
    std::error_code ignored;
    m_socket.cancel(ignored);
    while (!*result) {
        m_io.restart();
        m_io.run_one();
    }
    return stopped ? std::error_code(asio::error::operation_aborted) : std::error_code(asio::error::timed_out);
}

std::error_code TimedTcpClient::Connect(const asio::ip::address_v4 &address, std::uint16_t port, Duration timeout)
{
    // Closing first makes each Connect start from a fresh socket.
    Close();
    std::error_code ec;
    m_socket.open(asio::ip::tcp::v4(), ec);
    if (ec)
        return ec;
    const asio::ip::tcp::endpoint peer(address, port);
    ec = Run([&](auto handler) { m_socket.async_connect(peer, handler); }, timeout);
    if (!ec)
        m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
    // Sends and receives are plain non-blocking calls with a poll between
    // them: a package goes in thousands of pieces, and none of them should
    // pay for an allocation or a turn of the io_context.
    if (!ec)
        m_socket.non_blocking(true, ec);
    // On any failure the socket is closed, so later Send and Receive calls return not_connected.
    if (ec)
        Close();
    return ec;
}

std::error_code TimedTcpClient::AwaitReady(short events, Clock::time_point deadline)
{
    for (;;) {
        if (m_stop.load())
            return asio::error::operation_aborted;
        const auto now = Clock::now();
        if (now >= deadline)
            return asio::error::timed_out;
        // Each poll waits at most 20 ms, so the stop flag is read at least that often; the slice
        // is rounded up to whole milliseconds, so 0.3 ms left polls for 1 ms rather than 0.
        const auto slice = std::min<Clock::duration>(deadline - now, kStopSlice);
        pollfd fd{m_socket.native_handle(), events, 0};
        const int waitMs = int(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
        const int ready = ::poll(&fd, 1, waitMs);
        // poll also reports errors and hang-ups as ready; the next read or write then returns that
        // error.
        if (ready > 0)
            return {};
        // An interrupted poll just goes round again.
        if (ready < 0 && errno != EINTR)
            return std::error_code(errno, std::system_category());
    }
}

std::error_code TimedTcpClient::Send(std::span<const std::uint8_t> data, Duration timeout)
{
    if (!m_socket.is_open())
        return asio::error::not_connected;
    // The deadline covers all of data, not each write: a piece written in several parts must
    // finish within one time-out.
    const auto deadline = Clock::now() + timeout;
    std::size_t done = 0;
    while (done < data.size()) {
        if (m_stop.load())
            return asio::error::operation_aborted;
        std::error_code ec;
        // write_some may take only part of the rest; done advances by what it took, and on
        // would_block the loop waits until the socket is writable.
        done += m_socket.write_some(asio::buffer(data.data() + done, data.size() - done), ec);
        if (!ec)
            continue;
        if (ec != asio::error::would_block && ec != asio::error::try_again)
            return ec;
        if (const std::error_code waited = AwaitReady(POLLOUT, deadline))
            return waited;
    }
    return {};
}

std::error_code TimedTcpClient::Receive(std::vector<std::uint8_t> &into, std::size_t limit, Duration timeout)
{
    // Sized to limit for the read and trimmed to the bytes read; every failure leaves it empty.
    into.resize(limit);
    if (!m_socket.is_open()) {
        into.clear();
        return asio::error::not_connected;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (m_stop.load()) {
            into.clear();
            return asio::error::operation_aborted;
        }
        std::error_code ec;
        const std::size_t got = m_socket.read_some(asio::buffer(into.data(), into.size()), ec);
        if (!ec) {
            into.resize(got);
            return {};
        }
        if (ec != asio::error::would_block && ec != asio::error::try_again) {
            into.clear();
            return ec;
        }
        if (const std::error_code waited = AwaitReady(POLLIN, deadline)) {
            into.clear();
            return waited;
        }
    }
}

void TimedTcpClient::DiscardReceived()
{
    // Reads only what available reports, in chunks of at most 4096 bytes, and stops at the first
    // zero or error, so it never blocks.
    std::array<std::uint8_t, 4096> sink;
    std::error_code ec;
    while (m_socket.is_open()) {
        const std::size_t ready = m_socket.available(ec);
        if (ec || ready == 0)
            return;
        m_socket.read_some(asio::buffer(sink.data(), std::min(ready, sink.size())), ec);
        if (ec)
            return;
    }
}

std::error_code TimedTcpClient::AwaitSent(Duration timeout)
{
    // Sent means handed to the kernel; the pieces of a large package may
    // wait there while the board's window is closed.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int unsent = 0;
        // SIOCOUTQNSD is a Linux socket ioctl giving the bytes in the send queue not yet sent. The
        // queue is read before the stop flag, so an empty queue succeeds even when stopped;
        // otherwise it is read again each millisecond.
        if (::ioctl(m_socket.native_handle(), SIOCOUTQNSD, &unsent) != 0)
            return {errno, std::system_category()};
        if (unsent == 0)
            return {};
        if (m_stop.load())
            return asio::error::operation_aborted;
        if (Clock::now() >= deadline)
            return asio::error::timed_out;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool TimedTcpClient::Pause(Duration wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // A zero wait returns true at once, unless the flag is already raised.
    while (!m_stop.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kStopSlice));
    }
    return false;
}

void TimedTcpClient::Close()
{
    std::error_code ignored;
    if (m_socket.is_open()) {
        // Errors of both calls are ignored; the socket ends closed either way.
        m_socket.shutdown(asio::socket_base::shutdown_both, ignored);
        m_socket.close(ignored);
    }
}

} // namespace slate
