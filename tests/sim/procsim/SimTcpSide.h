#pragma once

#include "sim/procsim/LoopbackTcpServer.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SentStream.h"

#include <asio/ip/tcp.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// The processor's TCP side (background pictures): listens on a loopback
// address, answers each package-kind chunk with an upload status and
// requests like the UDP side, and records what it received. Its own thread.
class SimTcpSide {
public:
    // address must lie in 127.0.0.0/8; port 0 takes a free one.
    explicit SimTcpSide(ProcessorSimulator &processor, std::string address = "127.0.0.2",
                        std::uint16_t port = 61213);
    ~SimTcpSide();
    SimTcpSide(const SimTcpSide &) = delete;
    SimTcpSide &operator=(const SimTcpSide &) = delete;

    bool Start();
    void Stop();
    std::uint16_t Port() const { return m_server.Port(); }

    std::size_t Accepted() const;
    // One write of `bytes` to every connected host (tests cut replies as they like).
    void Send(const Answer &bytes);
    // Closes every connection: the host sees its peer close.
    void CloseConnections();
    // Resets every connection (linger 0): the host's read fails with a reset.
    void ResetConnections();

    std::vector<CommandFrame> Frames() const;
    std::vector<std::vector<std::uint8_t>> Packages() const;

private:
    struct Connection {
        explicit Connection(asio::io_context &io) : socket(io) {}
        asio::ip::tcp::socket socket;
        SentStream stream;
        std::array<std::uint8_t, 4096> buffer{};
    };

    void Read(const std::shared_ptr<Connection> &connection);

    ProcessorSimulator &m_processor;

    mutable std::mutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_units;
    std::size_t m_accepted = 0;
    LoopbackTcpServer<Connection> m_server; // last: stopped first
};

} // namespace slate::sim
