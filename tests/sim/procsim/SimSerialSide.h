#pragma once

#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SentStream.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <asio/steady_timer.hpp>

#include <array>
#include <list>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// The processor's serial side on a pseudo-terminal: the program opens
// DevicePath() like a COM port. Requests are answered like on the UDP side;
// nothing is acknowledged (the serial link has no acknowledgements). Its own
// thread.
class SimSerialSide {
public:
    explicit SimSerialSide(ProcessorSimulator &processor);
    ~SimSerialSide();
    SimSerialSide(const SimSerialSide &) = delete;
    SimSerialSide &operator=(const SimSerialSide &) = delete;

    bool Start();
    void Stop();
    // The pseudo-terminal's slave, e.g. "/dev/pts/3".
    std::string DevicePath() const { return m_path; }

    // One write of `bytes` on the line, as given.
    void Send(const Answer &bytes);
    // Closes the line: the program's end hangs up.
    void Hangup();

    std::size_t BytesReceived() const;
    std::vector<CommandFrame> Frames() const;
    std::vector<std::vector<std::uint8_t>> Packages() const;

private:
    void Read();
    // Writes an answer, spoiled as the processor's fault knobs say.
    void WriteAnswer(std::vector<std::uint8_t> bytes);
    void Write(const std::vector<std::uint8_t> &bytes);
    void RunOnIo(const std::function<void()> &job);

    ProcessorSimulator &m_processor;
    asio::io_context m_io;
    // Keeps the thread for RunOnIo while nothing is outstanding (after a hang-up).
    asio::executor_work_guard<asio::io_context::executor_type> m_work{m_io.get_executor()};
    asio::posix::stream_descriptor m_master{m_io};
    int m_slave = -1; // held so the master reads nothing but data before the program opens
    std::string m_path;
    SentStream m_stream;
    std::array<std::uint8_t, 4096> m_buffer{};
    std::list<asio::steady_timer> m_timers; // delayed answers
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_units;
    std::size_t m_bytes = 0;
};

} // namespace slate::sim
