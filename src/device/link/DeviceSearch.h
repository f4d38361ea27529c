#pragma once

#include "device/link/LinkRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace slate {

// The processors found by a search and the report of each search round.
// Written by both UDP receive threads and emptied by the search itself, so
// every operation takes the list's lock; reports are made outside it.
class DeviceSearch {
public:
    struct FoundDevice {
        std::array<std::uint8_t, 6> mac{};
        QString ip;               // possibly a proposed address
        bool asksForHost = false; // came as a "where is the host" report
        bool reported = false;
    };

    using Reporter = std::function<void(const DeviceFound &)>;

    explicit DeviceSearch(Reporter reporter = {}) : m_reporter(std::move(reporter)) {}

    void SetReporter(Reporter reporter);
    void SetHostAddress(const QString &host);
    QString HostAddress() const;

    // Starts a round at `nowMs` and empties the list.
    void OpenRound(std::int64_t nowMs);
    void ClearList();
    bool RoundOpen() const;
    // Closes an open round once `roundMs` have passed since it opened.
    void Poll(std::int64_t nowMs, std::int64_t roundMs = 3000);

    void AddFoundDevice(FoundDevice device);
    // Sorts the list, proposes free addresses for devices that clash with the
    // host or each other, and reports what was not reported yet.
    void CloseSearchRound();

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

    mutable std::mutex m_lock;
    Reporter m_reporter;
    QString m_host;
    std::vector<FoundDevice> m_devices;
    bool m_roundOpen = false;
    std::int64_t m_roundStart = 0;
};

} // namespace slate
