#include "sim/procsim/SimSerialSide.h"

#include "sim/procsim/IoThread.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <future>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace slate::sim {

SimSerialSide::SimSerialSide(ProcessorSimulator &processor) : m_processor(processor) {}

SimSerialSide::~SimSerialSide()
{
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
    std::error_code ec;
    m_master.assign(master, ec);
    if (ec) {
        ::close(master);
        return false;
    }
    Read();
    m_thread = std::thread([this] { m_io.run(); });
    return true;
}

void SimSerialSide::Stop()
{
    if (!m_thread.joinable())
        return;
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
        {
            std::lock_guard lock(m_lock);
            m_bytes += n;
        }
        for (auto &unit : m_stream.Feed(std::span<const std::uint8_t>(m_buffer).first(n))) {
            for (auto &answer : m_processor.AnswersFor(unit, ProcessorSimulator::Side::Serial))
                WriteAnswer(std::move(answer));
            std::lock_guard lock(m_lock);
            m_units.push_back(std::move(unit));
        }
        Read();
    });
}

void SimSerialSide::WriteAnswer(std::vector<std::uint8_t> bytes)
{
    using Fault = ProcessorSimulator::Fault;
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
    case Fault::Delay: {
        auto &timer = m_timers.emplace_back(m_io, delay);
        auto it = std::prev(m_timers.end());
        timer.async_wait([this, it, bytes = std::move(bytes)](const std::error_code &ec) {
            if (!ec)
                Write(bytes);
            m_timers.erase(it);
        });
        return;
    }
    case Fault::None:
        Write(bytes);
        return;
    }
}

void SimSerialSide::Write(const std::vector<std::uint8_t> &bytes)
{
    std::error_code ignored;
    if (m_master.is_open())
        asio::write(m_master, asio::buffer(bytes), ignored);
}

void SimSerialSide::Send(const Answer &bytes)
{
    RunOnIo([&] {
        std::error_code ignored;
        if (m_master.is_open())
            asio::write(m_master, asio::buffer(bytes), ignored);
    });
}

void SimSerialSide::Hangup()
{
    RunOnIo([this] {
        std::error_code ignored;
        m_master.close(ignored);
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

} // namespace slate::sim
