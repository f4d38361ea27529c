#include "shell/firmware/TimedTcpClient.h"

#include <asio/buffer.hpp>
#include <asio/connect.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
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
    auto result = std::make_shared<std::optional<std::error_code>>();
    start([result](const std::error_code &ec, auto &&...) { *result = ec; });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool stopped = false;
    while (!*result) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (stopped = m_stop.load()))
            break;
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
    Close();
    std::error_code ec;
    m_socket.open(asio::ip::tcp::v4(), ec);
    if (ec)
        return ec;
    const asio::ip::tcp::endpoint peer(address, port);
    ec = Run([&](auto handler) { m_socket.async_connect(peer, handler); }, timeout);
    if (ec)
        Close();
    else
        m_socket.set_option(asio::ip::tcp::no_delay(true), ec);
    return ec;
}

std::error_code TimedTcpClient::Send(std::span<const std::uint8_t> data, Duration timeout)
{
    if (!m_socket.is_open())
        return asio::error::not_connected;
    return Run([&](auto handler) { asio::async_write(m_socket, asio::buffer(data.data(), data.size()), handler); },
               timeout);
}

std::error_code TimedTcpClient::Receive(std::vector<std::uint8_t> &into, std::size_t limit, Duration timeout)
{
    into.assign(limit, 0);
    if (!m_socket.is_open()) {
        into.clear();
        return asio::error::not_connected;
    }
    std::size_t got = 0;
    const std::error_code ec = Run(
        [&](auto handler) {
            m_socket.async_read_some(asio::buffer(into.data(), into.size()),
                                     [&got, handler](const std::error_code &e, std::size_t n) {
                                         got = n;
                                         handler(e);
                                     });
        },
        timeout);
    into.resize(ec ? 0 : got);
    return ec;
}

void TimedTcpClient::DiscardReceived()
{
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

bool TimedTcpClient::Pause(Duration wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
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
        m_socket.shutdown(asio::socket_base::shutdown_both, ignored);
        m_socket.close(ignored);
    }
}

} // namespace slate
