#pragma once

#include "sim/procsim/IoThread.h"
#include "sim/procsim/LoopbackAcceptor.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace slate::sim {

// A TCP server on a loopback address with an I/O thread of its own, for the
// simulated peers that listen (the processor's TCP side, firmware boards).
// It accepts connections and hands each to its owner, who reads from it; the
// owner's per-connection state is `Connection`, which holds a `socket`
// made from the io_context.
template <class Connection>
class LoopbackTcpServer {
public:
    using Accepted = std::function<void(const std::shared_ptr<Connection> &)>;

    // address must lie in 127.0.0.0/8; port 0 takes a free one.
    LoopbackTcpServer(std::string address, std::uint16_t port) : m_address(std::move(address)), m_port(port) {}
    ~LoopbackTcpServer() { Stop(); }
    LoopbackTcpServer(const LoopbackTcpServer &) = delete;
    LoopbackTcpServer &operator=(const LoopbackTcpServer &) = delete;

    // accepted runs on the I/O thread, after the connection joined Connections().
    bool Start(Accepted accepted)
    {
        if (!ListenOnLoopback(m_acceptor, m_address, m_port))
            return false;
        m_accepted = std::move(accepted);
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
        return true;
    }

    // Closes the listener and every connection and joins the thread. The
    // owner calls it before its own members go, since handlers use them.
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        RunOnIo([this] {
            std::error_code ignored;
            m_acceptor.close(ignored);
            for (auto &c : m_connections)
                c->socket.close(ignored);
            m_connections.clear();
        });
        m_work.reset();
        m_io.stop();
        m_thread.join();
    }

    // Runs job on the I/O thread and waits for it.
    void RunOnIo(const std::function<void()> &job) { RunOnIoThread(m_io, m_thread, job); }

    std::uint16_t Port() const { return m_port; }
    asio::io_context &Io() { return m_io; }
    // I/O thread only.
    std::vector<std::shared_ptr<Connection>> &Connections() { return m_connections; }

private:
    void Accept()
    {
        auto connection = std::make_shared<Connection>(m_io);
        m_acceptor.async_accept(connection->socket, [this, connection](const std::error_code &ec) {
            if (ec == asio::error::operation_aborted || !m_acceptor.is_open())
                return;
            if (!ec) {
                m_connections.push_back(connection);
                m_accepted(connection);
            }
            Accept();
        });
    }

    std::string m_address;
    std::uint16_t m_port;
    Accepted m_accepted;
    asio::io_context m_io;
    // Keeps the thread for RunOnIo while nothing is outstanding (after a hang-up).
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    asio::ip::tcp::acceptor m_acceptor{m_io};
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::thread m_thread;
};

} // namespace slate::sim
