/*
 * Simulates the processor's TCP side on a loopback server whose I/O runs on the server's own
 * thread. Each accepted connection is counted and gets a read loop that feeds its own SentStream,
 * asks the processor for answers, records the unit and writes the answers back. Send,
 * CloseConnections and ResetConnections act on every live connection from the server's I/O thread.
 * Frames and Packages filter the recorded units under m_lock.
 */
#include "sim/procsim/SimTcpSide.h"

#include <asio/write.hpp>

namespace slate::sim {

SimTcpSide::SimTcpSide(ProcessorSimulator &processor, std::string address, std::uint16_t port)
    : m_processor(processor), m_server(std::move(address), port)
{
}

SimTcpSide::~SimTcpSide()
{
    Stop();
}

bool SimTcpSide::Start()
{
    // Called for each accepted connection; the count is locked because tests read it from another
    // thread.
    return m_server.Start([this](const std::shared_ptr<Connection> &connection) {
        {
            std::lock_guard lock(m_lock);
            ++m_accepted;
        }
        Read(connection);
    });
}

void SimTcpSide::Stop()
{
    m_server.Stop();
}

void SimTcpSide::Read(const std::shared_ptr<Connection> &connection)
{
    // The handler captures the shared_ptr, which keeps the connection and its buffer alive while a
    // read is outstanding.
    connection->socket.async_read_some(
        asio::buffer(connection->buffer), [this, connection](const std::error_code &ec, std::size_t n) {
            // Any read error, including the peer closing, closes the socket and ends this
            // connection's loop.
            if (ec) {
                std::error_code ignored;
                connection->socket.close(ignored);
                return;
            }
            // Only the first n bytes of the buffer are new. The stream may yield zero, one or
            // several complete units per read and keep a partial one for the next read.
            for (auto &unit : connection->stream.Feed(std::span<const std::uint8_t>(connection->buffer).first(n))) {
                const auto answers = m_processor.AnswersFor(unit, ProcessorSimulator::Side::Tcp);
                {
                    // Recorded before it is answered: whoever sees the answer sees the unit.
                    std::lock_guard lock(m_lock);
                    m_units.push_back(std::move(unit));
                }
                for (auto &answer : answers) {
                    std::error_code ignored;
                    // Answers are written synchronously on the I/O thread, in order. Write errors
                    // are ignored.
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
    m_server.RunOnIo([&] {
        // Only open sockets get the bytes; one already closed by a failed read is skipped.
        for (auto &c : m_server.Connections()) {
            std::error_code ignored;
            if (c->socket.is_open())
                asio::write(c->socket, asio::buffer(bytes), ignored);
        }
    });
}

void SimTcpSide::CloseConnections()
{
    m_server.RunOnIo([this] {
        for (auto &c : m_server.Connections()) {
            std::error_code ignored;
            // Shutdown before close sends an orderly end, so the host reads end of stream rather
            // than an error.
            c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            c->socket.close(ignored);
        }
        // The list is cleared, so later Send calls reach nothing until a new connection is
        // accepted.
        m_server.Connections().clear();
    });
}

void SimTcpSide::ResetConnections()
{
    m_server.RunOnIo([this] {
        for (auto &c : m_server.Connections()) {
            std::error_code ignored;
            // A zero linger makes close discard unsent data and send a reset instead of an orderly
            // end.
            c->socket.set_option(asio::socket_base::linger(true, 0), ignored);
            c->socket.close(ignored);
        }
        m_server.Connections().clear();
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
