#pragma once

#include "device/link/LinkRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace slate {

// The processors found by a search and the report of each search round.
// Written by both UDP receive threads and emptied by the search itself, so
// every operation takes the list's lock; reports are made outside it.
// Answers count only while a round that the operator started is open, and
// the list is bounded: anyone on the network can send them.
class DeviceSearch {
public:
    struct FoundDevice {
        std::array<std::uint8_t, 6> mac{};
        QString ip;               // possibly a proposed address
        bool asksForHost = false; // came as a "where is the host" report
        bool reported = false;
    };

    using Reporter = std::function<void(const DeviceFound &)>;

    // One /24 subnet holds no more processors than this.
    static constexpr std::size_t kMaxFoundDevices = 256;

    explicit DeviceSearch(Reporter reporter = {}, std::size_t limit = kMaxFoundDevices)
        : m_reporter(std::move(reporter)), m_limit(limit)
    {
    }

    void SetReporter(Reporter reporter);
    void SetHostAddress(const QString &host);
    QString HostAddress() const;

    // Starts a round at `nowMs` and empties the list.
    void OpenRound(std::int64_t nowMs);
    void ClearList();
    bool RoundOpen() const;
    // Closes an open round once `roundMs` have passed since it opened.
    void Poll(std::int64_t nowMs, std::int64_t roundMs = 3000);

    // False when no round is open, the address is none, or the list is full
    // and the MAC new.
    bool AddFoundDevice(FoundDevice device);
    // Closes an open round at once: sorts the list, proposes free addresses
    // for devices that clash with the host or each other, and reports what
    // was not reported yet. Nothing when no round is open.
    void CloseSearchRound();
    // Answers turned away in the current round because the list was full.
    std::size_t DroppedAnswers() const;

    std::vector<FoundDevice> Devices() const;

    // "a.b.c.d" as a number; nothing for any other text.
    static std::optional<std::uint32_t> ParseAddress(const QString &text);
    static QString AddressText(std::uint32_t address);
    // The last number after k when looking for a free one: 1..253 go up by
    // one, the rest start again at 20.
    static int NextHostNumber(int k);

private:
    std::vector<DeviceFound> CloseRoundLocked();
    // Marks the unreported devices reported and returns those to report
    // (not those that asked for the host).
    std::vector<DeviceFound> ReportDevicesLocked();
    void ClearLocked();
    static void Report(const std::vector<DeviceFound> &reports, const Reporter &reporter, std::size_t dropped);

    mutable std::mutex m_lock;
    Reporter m_reporter;
    QString m_host;
    std::vector<FoundDevice> m_devices;
    std::map<std::array<std::uint8_t, 6>, std::size_t> m_byMac; // index into m_devices
    std::size_t m_limit;
    std::size_t m_dropped = 0;
    bool m_roundOpen = false;
    std::int64_t m_roundStart = 0;
};

} // namespace slate
