#pragma once

#include "sim/procsim/LoopbackTcpServer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// A network board's firmware port: takes a package between a start and an
// end frame, answers the result and version requests, and can misbehave.
// Input boards hear the package length in the start frame; display boards
// get 0 and learn the length from the end frame (big-endian). Its own thread.
class SimFirmwareBoard {
public:
    enum class Kind { Input, Display };
    enum class Behaviour {
        Succeed,    // result 1
        Fail,       // result 0
        Silent,     // never answers
        Cut,        // hangs up once CutAfter package bytes came
        Garbage,    // answers 15 bytes without the frame mark
        WrongCode,  // answers a frame with code 0x61
        ShortReply, // answers 14 bytes
        EarlySuccess, // says "success" when the host connects (before it reads a byte), then never again
    };

    // One connection as the board saw it.
    struct Session {
        std::vector<std::array<std::uint8_t, 15>> frames; // every frame received, in order
        std::vector<std::uint8_t> package;
        bool ended = false; // the host hung up or was hung up on
    };

    // address must lie in 127.0.0.0/8; port 0 takes a free one.
    explicit SimFirmwareBoard(Kind kind, std::string address = "127.0.0.1", std::uint16_t port = 0);
    ~SimFirmwareBoard();
    SimFirmwareBoard(const SimFirmwareBoard &) = delete;
    SimFirmwareBoard &operator=(const SimFirmwareBoard &) = delete;

    bool Start();
    void Stop();
    std::uint16_t Port() const { return m_server.Port(); }

    void SetBehaviour(Behaviour behaviour, std::size_t cutAfter = 0);
    void SetVersion(std::uint8_t major, std::uint8_t minor);

    std::vector<Session> Sessions() const;
    // Waits until test holds for the sessions (or the time is up).
    bool WaitFor(const std::function<bool(const std::vector<Session> &)> &test,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    static std::array<std::uint8_t, 15> Frame(std::uint8_t code, std::uint8_t b7 = 0, std::uint8_t b8 = 0);

private:
    struct Connection;
    void Read(const std::shared_ptr<Connection> &connection);
    // Acts on what has arrived; false when the board hangs up.
    bool Consume(Connection &connection);
    void Answer(Connection &connection, std::vector<std::uint8_t> bytes);
    void AnswerResult(Connection &connection);

    Kind m_kind;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Session> m_sessions;
    Behaviour m_behaviour = Behaviour::Succeed;
    std::size_t m_cutAfter = 0;
    std::uint8_t m_major = 1;
    std::uint8_t m_minor = 0;
    LoopbackTcpServer<Connection> m_server; // last: stopped first
};

} // namespace slate::sim
