#include "device/link/SerialLinePacer.h"

#include "platform/SerialBaudRate.h"

#include <algorithm>

namespace slate {

namespace {

// Rounded up: a departure is never told earlier than it happens.
std::int64_t WireMsAt(std::size_t bytes, int baudRate)
{
    return (platform::serialWireMicros(bytes, baudRate) + 999) / 1000;
}

} // namespace

void SerialLinePacer::SetBaudRate(int baudRate)
{
    std::lock_guard lock(m_lock);
    m_baudRate = std::max(baudRate, 0);
}

std::int64_t SerialLinePacer::WireMs(std::size_t bytes) const
{
    std::lock_guard lock(m_lock);
    return WireMsAt(bytes, m_baudRate);
}

SerialLinePacer::Ready SerialLinePacer::Start(std::int64_t nowMs, Entry entry)
{
    const std::int64_t departed = std::max(nowMs, m_freeAt) + WireMsAt(entry.bytes, m_baudRate);
    m_freeAt = departed + std::max<std::int64_t>(entry.pauseAfterMs, 0);
    return [write = std::move(entry.write), departed] {
        if (write)
            write(departed);
    };
}

SerialLinePacer::Scheduled SerialLinePacer::Schedule(std::int64_t nowMs, std::size_t bytes,
                                                     std::int64_t pauseAfterMs, Write write)
{
    std::lock_guard lock(m_lock);
    Entry entry{bytes, pauseAfterMs, std::move(write)};
    if (m_waiting.empty() && nowMs >= m_freeAt)
        return {Outcome::RunNow, Start(nowMs, std::move(entry))};
    if (m_waiting.size() >= m_maxPending)
        return {Outcome::Rejected, {}};
    m_waiting.push_back(std::move(entry));
    return {Outcome::Scheduled, {}};
}

std::vector<SerialLinePacer::Ready> SerialLinePacer::TakeDue(std::int64_t nowMs)
{
    std::vector<Ready> ready;
    std::lock_guard lock(m_lock);
    while (!m_waiting.empty() && nowMs >= m_freeAt) {
        Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        ready.push_back(Start(nowMs, std::move(entry)));
    }
    return ready;
}

std::optional<std::int64_t> SerialLinePacer::NextDue() const
{
    std::lock_guard lock(m_lock);
    if (m_waiting.empty())
        return std::nullopt;
    return m_freeAt;
}

std::size_t SerialLinePacer::Pending() const
{
    std::lock_guard lock(m_lock);
    return m_waiting.size();
}

void SerialLinePacer::Clear()
{
    std::lock_guard lock(m_lock);
    m_waiting.clear();
    m_freeAt = 0;
}

} // namespace slate
