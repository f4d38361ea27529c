#include "device/link/SerialLinePacer.h"

#include "platform/SerialBaudRate.h"

#include <algorithm>
#include <memory>

namespace slate {

namespace {

// Rounded up from the bits themselves: a departure is never told earlier
// than it happens.
std::int64_t WireMsAt(std::size_t bytes, int baudRate)
{
    if (baudRate <= 0)
        return 0;
    const std::int64_t bitMs = std::int64_t(bytes) * platform::kSerialBitsPerByte * 1000;
    return (bitMs + baudRate - 1) / baudRate;
}

} // namespace

SerialLinePacer::SerialLinePacer(Clock clock, std::size_t maxPending)
    : m_clock(std::move(clock)), m_maxPending(maxPending)
{
}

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

SerialLinePacer::Ready SerialLinePacer::Start(Entry entry)
{
    m_writing = true;
    auto taken = std::make_shared<Entry>(std::move(entry));
    return [this, taken, line = m_line] {
        // Read once the port has begun writing: the bytes leave no later
        // than their line time after it.
        Begun begun = [this, taken, line] {
            const std::int64_t departed = Written(line, *taken, m_clock());
            if (taken->departed)
                taken->departed(departed);
        };
        if (taken->put)
            taken->put(std::move(begun));
        else
            begun();
    };
}

std::int64_t SerialLinePacer::Written(std::uint64_t line, const Entry &entry, std::int64_t writtenMs)
{
    std::lock_guard lock(m_lock);
    if (line != m_line)
        return writtenMs; // the line is gone: nothing of it is timed any more
    // The clock counts whole milliseconds: the write began before the next
    // one does, so its bytes are timed from there (from the reading itself,
    // a write begun late in its millisecond left up to 1 ms before its pause
    // on the wire was over).
    const std::int64_t departed = writtenMs + 1 + WireMsAt(entry.bytes, m_baudRate);
    m_freeAt = departed + std::max<std::int64_t>(entry.pauseAfterMs, 0);
    m_writing = false;
    return departed;
}

SerialLinePacer::Scheduled SerialLinePacer::Schedule(std::size_t bytes, std::int64_t pauseAfterMs, Put put,
                                                     Departed departed)
{
    const std::int64_t now = m_clock();
    std::lock_guard lock(m_lock);
    Entry entry{bytes, pauseAfterMs, std::move(put), std::move(departed)};
    if (m_waiting.empty() && !m_writing && now >= m_freeAt)
        return {Outcome::RunNow, Start(std::move(entry))};
    if (m_waiting.size() >= m_maxPending)
        return {Outcome::Rejected, {}};
    m_waiting.push_back(std::move(entry));
    return {Outcome::Scheduled, {}};
}

SerialLinePacer::Ready SerialLinePacer::TakeDue()
{
    const std::int64_t now = m_clock();
    std::lock_guard lock(m_lock);
    if (m_waiting.empty() || m_writing || now < m_freeAt)
        return {};
    Entry entry = std::move(m_waiting.front());
    m_waiting.pop_front();
    return Start(std::move(entry));
}

std::optional<std::int64_t> SerialLinePacer::NextDue() const
{
    std::lock_guard lock(m_lock);
    if (m_waiting.empty() || m_writing)
        return std::nullopt;
    return m_freeAt;
}

std::size_t SerialLinePacer::Pending() const
{
    std::lock_guard lock(m_lock);
    return m_waiting.size();
}

std::vector<SerialLinePacer::Departed> SerialLinePacer::Clear()
{
    std::vector<Departed> never;
    std::lock_guard lock(m_lock);
    for (Entry &entry : m_waiting)
        if (entry.departed)
            never.push_back(std::move(entry.departed));
    m_waiting.clear();
    m_writing = false;
    m_freeAt = 0;
    ++m_line;
    return never;
}

} // namespace slate
