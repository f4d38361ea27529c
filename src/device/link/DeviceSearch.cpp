#include "device/link/DeviceSearch.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace slate {

namespace {

constexpr std::uint32_t kBroadcast = 0xFFFFFFFFu;

std::uint32_t SortKey(const QString &ip)
{
    return DeviceSearch::ParseAddress(ip).value_or(kBroadcast);
}

void SortByAddress(std::vector<DeviceSearch::FoundDevice> &devices)
{
    std::stable_sort(devices.begin(), devices.end(),
                     [](const auto &a, const auto &b) { return SortKey(a.ip) < SortKey(b.ip); });
}

// A free address in the /24 of `base`, starting after host number `k`;
// nothing when all are taken.
std::optional<std::uint32_t> FreeAddressAfter(std::uint32_t base, int k, const std::set<std::uint32_t> &used)
{
    for (int tries = 0; tries < 256; ++tries) {
        k = DeviceSearch::NextHostNumber(k);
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

void DeviceSearch::OpenRound(std::int64_t nowMs)
{
    std::lock_guard lock(m_lock);
    m_roundOpen = true;
    m_roundStart = nowMs;
    m_devices.clear();
}

void DeviceSearch::ClearList()
{
    std::lock_guard lock(m_lock);
    m_devices.clear();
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
    {
        std::lock_guard lock(m_lock);
        if (!m_roundOpen || nowMs - m_roundStart < roundMs)
            return;
        m_roundOpen = false;
        reports = CloseRoundLocked();
        reporter = m_reporter;
    }
    if (reporter)
        for (const auto &r : reports)
            reporter(r);
}

void DeviceSearch::AddFoundDevice(FoundDevice device)
{
    const auto address = ParseAddress(device.ip);
    if (!address || *address == kBroadcast)
        return;
    device.ip = AddressText(*address);
    std::lock_guard lock(m_lock);
    // Another subnet (first three numbers differ): the round proposes an
    // address in the host's subnet, starting from the host's own.
    const auto host = ParseAddress(m_host);
    if (host && (*host >> 8) != (*address >> 8))
        device.ip = AddressText(*host);
    auto listed = std::find_if(m_devices.begin(), m_devices.end(),
                               [&](const FoundDevice &d) { return d.mac == device.mac; });
    if (listed == m_devices.end()) {
        device.reported = false;
        m_devices.push_back(std::move(device));
        return;
    }
    if (listed->ip != device.ip) {
        listed->ip = device.ip;
    } else if (device.asksForHost) {
        listed->asksForHost = true;
        listed->reported = false;
    }
}

void DeviceSearch::CloseSearchRound()
{
    std::vector<DeviceFound> reports;
    Reporter reporter;
    {
        std::lock_guard lock(m_lock);
        reports = CloseRoundLocked();
        reporter = m_reporter;
    }
    if (reporter)
        for (const auto &r : reports)
            reporter(r);
}

std::vector<DeviceFound> DeviceSearch::CloseRoundLocked()
{
    std::vector<DeviceFound> reports;
    if (m_devices.empty())
        return reports;
    SortByAddress(m_devices);

    const auto host = ParseAddress(m_host);
    std::set<std::uint32_t> used;
    if (host)
        used.insert(*host);

    // Devices on the host's own address get a free one after the highest listed.
    const std::uint32_t last = SortKey(m_devices.back().ip);
    for (const auto &d : m_devices)
        if (!host || SortKey(d.ip) != *host)
            used.insert(SortKey(d.ip));
    if (host) {
        for (auto &d : m_devices) {
            if (SortKey(d.ip) != *host)
                continue;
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
        if (seen.insert(address).second)
            continue;
        if (auto free = FreeAddressAfter(address, int(address & 0xFF), used)) {
            d.ip = AddressText(*free);
            used.insert(*free);
            seen.insert(*free);
        }
    }

    SortByAddress(m_devices);
    return ReportDevicesLocked();
}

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
