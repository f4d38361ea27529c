#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

namespace slate {

// A TCP client whose every step has a time-out and ends early when the stop
// flag is raised, for the firmware threads: they must never hang on a board
// that stops answering, and the program's end must be able to join them.
class TimedTcpClient {
public:
    using Duration = std::chrono::milliseconds;

    explicit TimedTcpClient(const std::atomic<bool> &stop);
    ~TimedTcpClient();
    TimedTcpClient(const TimedTcpClient &) = delete;
    TimedTcpClient &operator=(const TimedTcpClient &) = delete;

    std::error_code Connect(const asio::ip::address_v4 &address, std::uint16_t port, Duration timeout);
    // Sends all of data, or fails.
    std::error_code Send(std::span<const std::uint8_t> data, Duration timeout);
    // One receive: what arrives first, at most `limit` bytes, into `into`
    // (replaced). Timed out: asio::error::timed_out; the board hung up: eof.
    std::error_code Receive(std::vector<std::uint8_t> &into, std::size_t limit, Duration timeout);
    // Drops what has arrived and not been read, without waiting.
    void DiscardReceived();
    // Until every byte sent has left the socket for the wire (the kernel
    // holds none unsent), the time-out passes (timed_out) or the stop flag
    // is raised (operation_aborted). A pause after a frame counts from here.
    std::error_code AwaitSent(Duration timeout);
    // Waits, unless stopped first; false when stopped.
    bool Pause(Duration wait);
    void Close();
    bool Stopped() const { return m_stop.load(); }

private:
    using Clock = std::chrono::steady_clock;
    template <class Start> std::error_code Run(Start start, Duration timeout);
    // Until the socket is ready for `events` (poll), the deadline passes
    // (timed_out) or the stop flag is raised (operation_aborted).
    std::error_code AwaitReady(short events, Clock::time_point deadline);

    const std::atomic<bool> &m_stop;
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket{m_io};
};

} // namespace slate
