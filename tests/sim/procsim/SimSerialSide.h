#pragma once

#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SentStream.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <cstdint>
#include <random>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// The processor's serial side on a pseudo-terminal: the program opens
// DevicePath() like a COM port. Requests are answered like on the UDP side;
// nothing is acknowledged (the serial link has no acknowledgements). Its own
// thread. Paced (PaceAtLineRate), the line carries bytes no faster than a
// real one at the rate the program set on its end (8N1): what the program
// writes reaches the processor, and the answers reach the program, a byte
// time per byte after the line is free. The program's end holds what it
// wrote until the line has carried it: what it drops (a flush of its
// output, as a port's close does) never arrives.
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

    // Before Start: both directions at the program's rate, as a real line;
    // or, without `answersToo`, only what the program writes.
    void PaceAtLineRate(bool paced, bool answersToo = true)
    {
        m_paced = paced;
        m_answersPaced = paced && answersToo;
    }
    // Noise on the line: while on, every answer is lost in it and bursts of
    // random bytes reach the program.
    void SetNoise(bool noise);
    // One write of `bytes` on the line, as given (paced like the answers).
    void Send(const Answer &bytes);
    // Closes the line: the program's end hangs up.
    void Hangup();

    std::size_t BytesReceived() const;
    std::vector<CommandFrame> Frames() const;
    std::vector<std::vector<std::uint8_t>> Packages() const;
    // The frames and packages the processor took, in the order it took them.
    std::vector<std::vector<std::uint8_t>> Units() const;
    // Paced: bytes the program wrote that are still on their way.
    std::size_t BytesOnTheLine() const;
    // How often the program dropped its unsent output.
    int OutputFlushes() const;

private:
    using Clock = std::chrono::steady_clock;

    void Read();
    // A state change of the program's end (packet mode): a flush of its
    // output drops what the line has not carried yet.
    void OnEndChanged(std::uint8_t status);
    // Takes what the program wrote, as the processor gets it.
    void Take(std::span<const std::uint8_t> bytes);
    // Paced: takes the first write on its way.
    void TakeArrived();
    // Paced: takes it once the line has carried it.
    void Arrive(std::vector<std::uint8_t> bytes);
    // Writes an answer, spoiled as the processor's fault knobs say.
    void WriteAnswer(std::vector<std::uint8_t> bytes);
    // Onto the line: at once, or paced behind what is on its way.
    void Write(const std::vector<std::uint8_t> &bytes);
    void WriteNow(std::span<const std::uint8_t> bytes);
    // Paced: the next piece of the waiting bytes once the line has carried it.
    void SendPiece();
    void NoiseBurst();
    // How long `bytes` take at the program's rate on its end of the line.
    Clock::duration WireTime(std::size_t bytes) const;
    // Runs `job` at `when` on the I/O thread.
    void At(Clock::time_point when, std::function<void()> job);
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
    std::list<asio::steady_timer> m_timers; // delayed answers, paced bytes, noise
    std::thread m_thread;
    bool m_paced = false;
    bool m_answersPaced = false;
    std::atomic<bool> m_noise{false};
    std::mt19937 m_random{7};
    // Paced: when each direction of the line is free again, and the bytes
    // waiting to reach the program.
    Clock::time_point m_inFreeAt{};
    Clock::time_point m_outFreeAt{};
    // Paced: what the program wrote, not yet taken, in order, with when the
    // line has carried it; a flush starts a new count, whose arrivals alone
    // are taken.
    struct Arriving {
        Clock::time_point carried;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<Arriving> m_arriving;
    std::uint64_t m_inCount = 0;
    std::deque<std::uint8_t> m_outgoing;
    bool m_sending = false;

    mutable std::mutex m_lock;
    std::vector<std::vector<std::uint8_t>> m_units;
    std::size_t m_bytes = 0;
    std::size_t m_onTheLine = 0;
    int m_flushes = 0;
};

} // namespace slate::sim
