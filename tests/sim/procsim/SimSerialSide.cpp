/*
 * Simulates the processor's serial port on a pseudo-terminal served by one asio thread. Read
 * receives what the program writes in packet mode. Data goes to Take directly, or, when paced,
 * through Arrive, a timer and TakeArrived once the line could have carried it. A flush status from
 * the program drops what has not yet arrived (OnEndChanged). Answers go through WriteAnswer, which
 * applies noise or the processor's fault choice, then Write, which either writes at once or queues
 * for SendPiece to release in timed pieces. All the pacing state is touched only on the I/O
 * thread, while the counters read by tests sit under m_lock.
 */
#include "sim/procsim/SimSerialSide.h"

#include "sim/procsim/IoThread.h"

#include "platform/SerialBaudRate.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <future>

#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace slate::sim {

SimSerialSide::SimSerialSide(ProcessorSimulator &processor) : m_processor(processor) {}

SimSerialSide::~SimSerialSide()
{
    // Stopping first ensures no handler still runs while the slave descriptor is closed.
    Stop();
    if (m_slave >= 0)
        ::close(m_slave);
}

bool SimSerialSide::Start()
{
    int master = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    std::array<char, 128> name{};
    if (::openpty(&master, &m_slave, name.data(), &raw, nullptr) != 0)
        return false;
    m_path = name.data();
    // Packet mode: the program's flushes of its output are told with the data.
    int packet = 1;
    // With TIOCPKT on, every read from the master starts with a status byte, which Read depends
    // on.
    if (::ioctl(master, TIOCPKT, &packet) != 0) {
        ::close(master);
        return false;
    }
    std::error_code ec;
    m_master.assign(master, ec);
    if (ec) {
        ::close(master);
        return false;
    }
    // The first read is queued before the thread starts, so io.run has work from the start and
    // does not return at once.
    Read();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

void SimSerialSide::Stop()
{
    if (!m_thread.joinable())
        return;
    // Hangup runs on the I/O thread, closing the master and cancelling timers, before the work
    // guard is released and the loop stopped.
    Hangup();
    m_work.reset();
    m_io.stop();
    m_thread.join();
}

void SimSerialSide::RunOnIo(const std::function<void()> &job)
{
    RunOnIoThread(m_io, m_thread, job);
}

void SimSerialSide::Read()
{
    m_master.async_read_some(asio::buffer(m_buffer), [this](const std::error_code &ec, std::size_t n) {
        if (ec)
            return; // hung up or stopped
        // Each read starts with its kind: data, or a state change alone.
        if (n > 0 && m_buffer[0] != TIOCPKT_DATA) {
            OnEndChanged(m_buffer[0]);
        } else if (n > 1) {
            const auto bytes = std::span<const std::uint8_t>(m_buffer).subspan(1, n - 1);
            if (m_paced)
                Arrive({bytes.begin(), bytes.end()});
            else
                Take(bytes);
        }
        // The read is re-armed after each success; an error ends the chain, which is how a hang-up
        // or Stop ends reading.
        Read();
    });
}

void SimSerialSide::Take(std::span<const std::uint8_t> bytes)
{
    {
        std::lock_guard lock(m_lock);
        m_bytes += bytes.size();
    }
    // Each unit's answers are written before the unit is recorded.
    for (auto &unit : m_stream.Feed(bytes)) {
        for (auto &answer : m_processor.AnswersFor(unit, ProcessorSimulator::Side::Serial))
            WriteAnswer(std::move(answer));
        std::lock_guard lock(m_lock);
        m_units.push_back(std::move(unit));
    }
}

SimSerialSide::Clock::duration SimSerialSide::WireTime(std::size_t bytes) const
{
    return std::chrono::microseconds(platform::serialWireMicros(bytes, platform::currentBaudRate(m_slave)));
}

void SimSerialSide::At(Clock::time_point when, std::function<void()> job)
{
    // Timers live in a std::list so that the iterator kept by each handler stays valid while other
    // timers are added or erased.
    auto &timer = m_timers.emplace_back(m_io, when);
    auto it = std::prev(m_timers.end());
    timer.async_wait([this, it, job = std::move(job)](const std::error_code &ec) {
        if (!ec)
            job();
        // The timer erases itself even when cancelled, so m_timers holds only timers still
        // waiting.
        m_timers.erase(it);
    });
}

void SimSerialSide::Arrive(std::vector<std::uint8_t> bytes)
{
    // The read took the bytes from the kernel at once; the processor has
    // them once the line has carried the last one.
    m_inFreeAt = std::max(Clock::now(), m_inFreeAt) + WireTime(bytes.size());
    {
        std::lock_guard lock(m_lock);
        m_onTheLine += bytes.size();
    }
    m_arriving.push_back({m_inFreeAt, std::move(bytes)});
    // The count is captured now; a flush or hang-up bumps m_inCount, so the timer then does
    // nothing.
    At(m_inFreeAt, [this, count = m_inCount] {
        if (count == m_inCount) // not dropped by a flush
            TakeArrived();
    });
}

void SimSerialSide::TakeArrived()
{
    // Writes are queued in order with end times that only grow, so the front entry is always the
    // one whose timer fired.
    if (m_arriving.empty())
        return;
    std::vector<std::uint8_t> carried = std::move(m_arriving.front().bytes);
    m_arriving.pop_front();
    {
        std::lock_guard lock(m_lock);
        m_onTheLine -= carried.size();
    }
    Take(carried);
}

void SimSerialSide::OnEndChanged(std::uint8_t status)
{
    if (!(status & TIOCPKT_FLUSHWRITE))
        return;
    // What the line has carried arrives; the rest is gone, and a write cut
    // short by it reaches the processor as nothing it could take.
    const Clock::time_point now = Clock::now();
    // Writes whose carry time has already passed are delivered in order before the rest are
    // dropped.
    while (!m_arriving.empty() && m_arriving.front().carried <= now)
        TakeArrived();
    // Invalidates every timer already set for the dropped writes.
    ++m_inCount;
    m_arriving.clear();
    m_inFreeAt = now;
    std::lock_guard lock(m_lock);
    m_onTheLine = 0;
    ++m_flushes;
}

void SimSerialSide::WriteAnswer(std::vector<std::uint8_t> bytes)
{
    using Fault = ProcessorSimulator::Fault;
    // While noise is on, each byte of the answer is replaced by a random byte and no fault from
    // the processor is consumed.
    if (m_noise.load()) {
        for (auto &b : bytes) // lost in the noise
            b = std::uint8_t(m_random());
        Write(bytes);
        return;
    }
    // The processor picks one fault per answer. Delay reschedules a copy of the bytes on the I/O
    // thread rather than blocking it.
    const auto [fault, delay] = m_processor.TakeFault(bytes);
    switch (fault) {
    case Fault::Drop:
        return;
    case Fault::Corrupt:
        bytes.back() ^= 0xFF; // the sum no longer holds
        Write(bytes);
        return;
    case Fault::Duplicate:
        Write(bytes);
        Write(bytes);
        return;
    case Fault::Delay:
        At(Clock::now() + delay, [this, bytes = std::move(bytes)] { Write(bytes); });
        return;
    case Fault::None:
        Write(bytes);
        return;
    }
}

void SimSerialSide::WriteNow(std::span<const std::uint8_t> bytes)
{
    std::error_code ignored;
    // After a hang-up the master is closed, and writes are skipped silently.
    if (m_master.is_open())
        asio::write(m_master, asio::buffer(bytes.data(), bytes.size()), ignored);
}

void SimSerialSide::Write(const std::vector<std::uint8_t> &bytes)
{
    if (!m_answersPaced) {
        WriteNow(bytes);
        return;
    }
    // Paced answers join one byte queue, so a later answer never overtakes the tail of an earlier
    // one.
    m_outgoing.insert(m_outgoing.end(), bytes.begin(), bytes.end());
    if (!m_sending)
        SendPiece();
}

void SimSerialSide::SendPiece()
{
    // m_sending stays true for as long as a piece is scheduled; it drops when the queue empties or
    // the master closes, and the next Write starts a new chain.
    m_sending = !m_outgoing.empty() && m_master.is_open();
    if (!m_sending)
        return;
    // About 10 ms of the line at a time, each written when its last byte
    // would have come.
    const int rate = std::max(platform::currentBaudRate(m_slave), 1);
    // Roughly the bytes the line carries in 10 ms, with at least 1. If kSerialBitsPerByte is 10, a
    // rate of 115200 gives 115 bytes a piece.
    const std::size_t piece =
        std::min(m_outgoing.size(), std::max<std::size_t>(1, std::size_t(rate) / platform::kSerialBitsPerByte / 100));
    std::vector<std::uint8_t> bytes(m_outgoing.begin(), m_outgoing.begin() + std::ptrdiff_t(piece));
    m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + std::ptrdiff_t(piece));
    m_outFreeAt = std::max(Clock::now(), m_outFreeAt) + WireTime(piece);
    At(m_outFreeAt, [this, bytes = std::move(bytes)] {
        WriteNow(bytes);
        SendPiece();
    });
}

void SimSerialSide::SetNoise(bool noise)
{
    // Only a change from off to on starts a burst chain, so repeated calls do not stack chains.
    // NoiseBurst stops rescheduling itself once noise is off.
    const bool was = m_noise.exchange(noise);
    if (noise && !was)
        RunOnIo([this] { NoiseBurst(); });
}

void SimSerialSide::NoiseBurst()
{
    if (!m_noise.load() || !m_master.is_open())
        return;
    std::vector<std::uint8_t> bytes(64);
    for (auto &b : bytes)
        b = std::uint8_t(m_random());
    // Bursts go through Write, so they are paced like answers and queue among them.
    Write(bytes);
    At(Clock::now() + std::chrono::milliseconds(20), [this] { NoiseBurst(); });
}

void SimSerialSide::Send(const Answer &bytes)
{
    RunOnIo([&] { Write(bytes); });
}

void SimSerialSide::Hangup()
{
    RunOnIo([this] {
        std::error_code ignored;
        m_master.close(ignored);
        m_outgoing.clear();
        // Bumping the count and cancelling every timer ensures no delayed arrival, answer or burst
        // fires after the close.
        ++m_inCount;
        m_arriving.clear();
        for (auto &timer : m_timers)
            timer.cancel();
        std::lock_guard lock(m_lock);
        m_onTheLine = 0;
    });
}

std::size_t SimSerialSide::BytesReceived() const
{
    std::lock_guard lock(m_lock);
    return m_bytes;
}

std::vector<CommandFrame> SimSerialSide::Frames() const
{
    std::lock_guard lock(m_lock);
    return FramesAmong(m_units);
}

std::vector<std::vector<std::uint8_t>> SimSerialSide::Packages() const
{
    std::lock_guard lock(m_lock);
    return PackagesAmong(m_units);
}

std::vector<std::vector<std::uint8_t>> SimSerialSide::Units() const
{
    std::lock_guard lock(m_lock);
    return m_units;
}

std::size_t SimSerialSide::BytesOnTheLine() const
{
    std::lock_guard lock(m_lock);
    return m_onTheLine;
}

int SimSerialSide::OutputFlushes() const
{
    std::lock_guard lock(m_lock);
    return m_flushes;
}

} // namespace slate::sim
