#include "sim/procsim/SimTcpSide.h"

#include "sim/procsim/IoThread.h"
#include "sim/procsim/LoopbackAcceptor.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <future>

namespace slate::sim {

SimTcpSide::SimTcpSide(ProcessorSimulator &processor, std::string address, std::uint16_t port)
    : m_processor(processor), m_address(std::move(address)), m_port(port)
{
}

SimTcpSide::~SimTcpSide()
{
    Stop();
}

bool SimTcpSide::Start()
{
    if (!ListenOnLoopback(m_acceptor, m_address, m_port))
        return false;
    Accept();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

void SimTcpSide::Stop()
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

void SimTcpSide::RunOnIo(const std::function<void()> &job)
{
    RunOnIoThread(m_io, m_thread, job);
}

void SimTcpSide::Accept()
{
    auto connection = std::make_shared<Connection>(m_io);
    m_acceptor.async_accept(connection->socket, [this, connection](const std::error_code &ec) {
        if (ec == asio::error::operation_aborted || !m_acceptor.is_open())
            return;
        if (!ec) {
            {
                std::lock_guard lock(m_lock);
                ++m_accepted;
            }
            m_connections.push_back(connection);
            Read(connection);
        }
        Accept();
    });
}

void SimTcpSide::Read(const std::shared_ptr<Connection> &connection)
{
    connection->socket.async_read_some(
        asio::buffer(connection->buffer), [this, connection](const std::error_code &ec, std::size_t n) {
            if (ec) {
                std::error_code ignored;
                connection->socket.close(ignored);
                return;
            }
            for (auto &unit : connection->stream.Feed(std::span<const std::uint8_t>(connection->buffer).first(n))) {
                const auto answers = m_processor.AnswersFor(unit, ProcessorSimulator::Side::Tcp);
                {
                    // Recorded before it is answered: whoever sees the answer sees the unit.
                    std::lock_guard lock(m_lock);
                    m_units.push_back(std::move(unit));
                }
                for (auto &answer : answers) {
                    std::error_code ignored;
                    asio::write(connection->socket, asio::buffer(answer), ignored);
                }
            }
            Read(connection);
        });
}

std::size_t SimTcpSide::Accepted() const
{
    std::lock_guard lock(m_lock);
    return m_accepted;
}

void SimTcpSide::Send(const Answer &bytes)
{
    RunOnIo([&] {
        for (auto &c : m_connections) {
            std::error_code ignored;
            if (c->socket.is_open())
                asio::write(c->socket, asio::buffer(bytes), ignored);
        }
    });
}

void SimTcpSide::CloseConnections()
{
    RunOnIo([this] {
        for (auto &c : m_connections) {
            std::error_code ignored;
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            c->socket.close(ignored);
        }
        m_connections.clear();
    });
}

void SimTcpSide::ResetConnections()
{
    RunOnIo([this] {
        for (auto &c : m_connections) {
            std::error_code ignored;
            c->socket.set_option(asio::socket_base::linger(true, 0), ignored);
            c->socket.close(ignored);
        }
        m_connections.clear();
    });
}

std::vector<CommandFrame> SimTcpSide::Frames() const
{
    std::lock_guard lock(m_lock);
    return FramesAmong(m_units);
}

std::vector<std::vector<std::uint8_t>> SimTcpSide::Packages() const
{
    std::lock_guard lock(m_lock);
    return PackagesAmong(m_units);
}

} // namespace slate::sim
