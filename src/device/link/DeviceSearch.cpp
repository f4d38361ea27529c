/*
 * Collects the processors that answer a search round and, when the round closes, settles their
 * addresses and reports the new ones. AddFoundDevice counts answers only while a round opened by
 * OpenRound is open, writes the address in canonical form, and replaces an address from another
 * subnet with the host's own. It indexes devices by MAC, so a repeated answer updates its entry
 * instead of adding one. Poll or CloseSearchRound closes the round under the lock, and
 * CloseRoundLocked sorts, moves clashing devices to free addresses, rebuilds the MAC index and
 * picks the unreported devices. The log line and the reporter run after the lock is released.
 */
#include "device/link/DeviceSearch.h"

#include "device/files/CommandLog.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace slate {

namespace {

// All-ones address: AddFoundDevice refuses it as a device address, and SortKey gives it to text
// that does not parse, so such text sorts last.
constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;

std::uint32_t SortKey(const QString &ip)
{
    return DeviceSearch::ParseAddress(ip).value_or(kBroadcast);
}

// Each address text is read once, not at every comparison.
void SortByAddress(std::vector<DeviceSearch::FoundDevice> &devices)
{
    // Each device is moved out beside its key. stable_sort keeps arrival order among equal
    // addresses, and that order decides which of several devices sharing an address keeps it.
    std::vector<std::pair<std::uint32_t, DeviceSearch::FoundDevice>> keyed;
    keyed.reserve(devices.size());
    for (auto &d : devices)
        keyed.emplace_back(SortKey(d.ip), std::move(d));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        devices[i] = std::move(keyed[i].second);
}

// A free address in the /24 of `base`, starting after host number `k`;
// nothing when all are taken.
std::optional<std::uint32_t> FreeAddressAfter(std::uint32_t base, int k, const std::set<std::uint32_t> &used)
{
    // NextHostNumber cycles through 20..254 (235 numbers) once it passes 253, so 256 tries reach
    // every candidate. For example, from .250 it tries .251, .252, .253, .254, .20, .21 and so on.
    for (int tries = 0; tries < 256; ++tries) {
        k = DeviceSearch::NextHostNumber(k);
        // Keeps the first three numbers of `base` and puts k as the last number.
        const std::uint32_t candidate = (base & 0xFFFFFF00u) | std::uint32_t(k);
        if (!used.count(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> DeviceSearch::ParseAddress(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const QString &part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || n > 255)
            return std::nullopt;
        address = (address << 8) | n;
    }
    return address;
}

QString DeviceSearch::AddressText(std::uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

int DeviceSearch::NextHostNumber(int k)
{
    // For example, 253 gives 254, while 254, 0 and negative numbers give 20.
    return (k <= 0 || k >= 254) ? 20 : k + 1;
}

void DeviceSearch::SetReporter(Reporter reporter)
{
    std::lock_guard lock(m_lock);
    m_reporter = std::move(reporter);
}

void DeviceSearch::SetHostAddress(const QString &host)
{
    std::lock_guard lock(m_lock);
    m_host = host.left(15);
}

QString DeviceSearch::HostAddress() const
{
    std::lock_guard lock(m_lock);
    return m_host;
}

// The caller holds m_lock. The dropped count is reset here as well, so DroppedAnswers covers only
// the current round.
void DeviceSearch::ClearLocked()
{
    m_devices.clear();
    m_byMac.clear();
    m_dropped = 0;
}

// Opening a round while one is open restarts its clock and discards what it had collected.
void DeviceSearch::OpenRound(std::int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    m_roundOpen = true;
    m_roundStart = nowMs;
    ClearLocked();
}

void DeviceSearch::ClearList()
{
    std::lock_guard lock(m_lock);
    ClearLocked();
}

std::size_t DeviceSearch::DroppedAnswers() const
{
    std::lock_guard lock(m_lock);
    return m_dropped;
}

// This is static and runs after m_lock is released, so a reporter that calls back into
// DeviceSearch does not block on the non-recursive mutex.
void DeviceSearch::Report(const std::vector<DeviceFound> &reports, const Reporter &reporter, std::size_t dropped)
{
    if (dropped > 0)
        LogCommandText(QStringLiteral("Search: found list full, %1 answers dropped").arg(dropped));
    if (reporter)
        for (const auto &r : reports)
            reporter(r);
}

bool DeviceSearch::RoundOpen() const
{
    std::lock_guard lock(m_lock);
    return m_roundOpen;
}

void DeviceSearch::Poll(std::int64_t nowMs, std::int64_t roundMs)
{
    std::vector<DeviceFound> reports;
    Reporter reporter;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_lock);
        // For example, a round opened at 1000 with roundMs 3000 is still open at a poll at 3999
        // and closes at 4000.
        if (!m_roundOpen || nowMs - m_roundStart < roundMs)
            return;
        m_roundOpen = false;
        reports = CloseRoundLocked();
        // The reporter is copied under the lock, so a SetReporter call on another thread cannot
        // change it during reporting.
        reporter = m_reporter;
        dropped = m_dropped;
    }
    Report(reports, reporter, dropped);
}

bool DeviceSearch::AddFoundDevice(FoundDevice device)
{
    const auto address = ParseAddress(device.ip);
    if (!address || *address == kBroadcast)
        return false;
    // The canonical text makes one address written two ways compare equal at listed.ip !=
    // device.ip.
    device.ip = AddressText(*address);
    std::lock_guard lock(m_lock);
    if (!m_roundOpen)
        return false;
    // Another subnet (first three numbers differ): the round proposes an
    // address in the host's subnet, starting from the host's own.
    const auto host = ParseAddress(m_host);
    if (host && (*host >> 8) != (*address >> 8))
        device.ip = AddressText(*host);
    const auto indexed = m_byMac.find(device.mac);
    if (indexed == m_byMac.end()) {
        // A new MAC is refused once the list holds m_limit devices. A known MAC is still updated
        // when the list is full.
        if (m_devices.size() >= m_limit) {
            ++m_dropped;
            return false;
        }
        device.reported = false;
        m_byMac.emplace(device.mac, m_devices.size());
        m_devices.push_back(std::move(device));
        return true;
    }
    // If the address differs, the known entry only takes the new address and keeps its reported
    // flag. A same-address host request instead marks the entry unreported, so ReportDevicesLocked
    // consumes it silently.
    FoundDevice &listed = m_devices[indexed->second];
    if (listed.ip != device.ip) {
        listed.ip = device.ip;
    } else if (device.asksForHost) {
        listed.asksForHost = true;
        listed.reported = false;
    }
    return true;
}

// Closes the round like Poll does, but without waiting for the round time.
void DeviceSearch::CloseSearchRound()
{
    std::vector<DeviceFound> reports;
    Reporter reporter;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_roundOpen)
            return;
        m_roundOpen = false;
        reports = CloseRoundLocked();
        reporter = m_reporter;
        dropped = m_dropped;
    }
    Report(reports, reporter, dropped);
}

std::vector<DeviceFound> DeviceSearch::CloseRoundLocked()
{
    std::vector<DeviceFound> reports;
    if (m_devices.empty())
        return reports;
    // After this sort, back() holds the highest address, and earlier arrivals come first among
    // equal addresses.
    SortByAddress(m_devices);

    const auto host = ParseAddress(m_host);
    std::set<std::uint32_t> used;
    if (host)
        used.insert(*host);

    // Devices on the host's own address get a free one after the highest listed.
    const std::uint32_t last = SortKey(m_devices.back().ip);
    // `used` holds the host's address and every other listed address, so a device is never moved
    // onto the host.
    for (const auto &d : m_devices)
        if (!host || SortKey(d.ip) != *host)
            used.insert(SortKey(d.ip));
    if (host) {
        for (auto &d : m_devices) {
            if (SortKey(d.ip) != *host)
                continue;
            // The search starts after the highest listed number. For example, with host .5 and
            // devices .5 and .30, the device on .5 moves to .31; a second one on .5 gets .32.
            // Without a free address the device stays where it is.
            if (auto free = FreeAddressAfter(last, int(last & 0xFF), used)) {
                d.ip = AddressText(*free);
                used.insert(*free);
            }
        }
    }

    // Of devices sharing an address, the first keeps it and the others move on.
    std::set<std::uint32_t> seen;
    for (auto &d : m_devices) {
        const std::uint32_t address = SortKey(d.ip);
        // The first device in sorted order keeps a shared address. For example, of two devices on
        // .40, the second moves to .41 if that is free.
        if (seen.insert(address).second)
            continue;
        if (auto free = FreeAddressAfter(address, int(address & 0xFF), used)) {
            d.ip = AddressText(*free);
            used.insert(*free);
            seen.insert(*free);
        }
    }

    // Moved addresses change the order, and the indices in m_byMac change with it, so both are
    // rebuilt.
    SortByAddress(m_devices);
    m_byMac.clear();
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        m_byMac.emplace(m_devices[i].mac, i);
    return ReportDevicesLocked();
}

// An entry flagged asksForHost is marked reported and has its flag cleared, but it is not
// returned.
std::vector<DeviceFound> DeviceSearch::ReportDevicesLocked()
{
    std::vector<DeviceFound> reports;
    for (auto &d : m_devices) {
        if (d.reported)
            continue;
        d.reported = true;
        if (d.asksForHost) {
            d.asksForHost = false;
            continue;
        }
        reports.push_back(DeviceFound{d.ip, d.mac});
    }
    return reports;
}

std::vector<DeviceSearch::FoundDevice> DeviceSearch::Devices() const
{
    std::lock_guard lock(m_lock);
    return m_devices;
}

} // namespace slate
