/*
 * Cuts the host's byte stream into units: a command frame of CommandFrame::kSize bytes wherever
 * the frame start bytes appear, or a large package of LargePackage::kSize bytes wherever one of
 * the three package magics appears. Bytes too few for a whole unit stay in m_pending for the next
 * Feed call. Bytes that begin neither are dropped one at a time.
 */
#include "sim/procsim/SentStream.h"

#include "sim/procsim/SimReplies.h"

#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

#include <algorithm>

namespace slate::sim {

namespace {

constexpr LargePackageKind kKinds[] = {LargePackageKind::Package, LargePackageKind::Scene,
                                       LargePackageKind::Caption};

// 1: a whole magic; 0: could still become one; -1: is none.
int MagicAt(std::span<const std::uint8_t> rest)
{
    // Only the bytes present are compared. Three bytes that match the start of any magic give 0,
    // so Feed waits instead of skipping them.
    bool couldBe = false;
    for (auto kind : kKinds) {
        const auto &magic = LargePackage::magic(kind);
        const std::size_t n = std::min(rest.size(), magic.size());
        if (std::equal(rest.begin(), rest.begin() + std::ptrdiff_t(n), magic.begin())) {
            if (n == magic.size())
                return 1;
            couldBe = true;
        }
    }
    return couldBe ? 0 : -1;
}

} // namespace

std::vector<std::vector<std::uint8_t>> SentStream::Feed(std::span<const std::uint8_t> bytes)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    std::vector<std::vector<std::uint8_t>> units;
    std::size_t i = 0;
    while (i < m_pending.size()) {
        const auto rest = std::span<const std::uint8_t>(m_pending).subspan(i);
        std::size_t unit = 0;
        // A lone start byte at the end of the buffer may still become a frame. It is taken as one,
        // and the size check below waits for more bytes.
        if (rest[0] == CommandFrame::kStart0 && (rest.size() == 1 || CommandFrame::hasStart(rest)))
            unit = CommandFrame::kSize;
        else if (const int magic = MagicAt(rest); magic >= 0)
            unit = magic == 1 ? LargePackage::kSize : rest.size() + 1; // wait for the rest of the magic
        if (unit == 0) {
            ++i;
            continue;
        }
        if (rest.size() < unit)
            break;
        // A frame unit is cut by its start bytes alone. FramesAmong later drops those that
        // CommandFrame::parse rejects.
        units.emplace_back(rest.begin(), rest.begin() + std::ptrdiff_t(unit));
        i += unit;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(i));
    return units;
}

std::vector<CommandFrame> FramesAmong(const std::vector<std::vector<std::uint8_t>> &units)
{
    std::vector<CommandFrame> frames;
    for (const auto &unit : units)
        if (auto frame = CommandFrame::parse(unit))
            frames.push_back(*frame);
    return frames;
}

std::vector<std::vector<std::uint8_t>> PackagesAmong(const std::vector<std::vector<std::uint8_t>> &units)
{
    std::vector<std::vector<std::uint8_t>> packages;
    for (const auto &unit : units)
        if (IsSentPackage(unit))
            packages.push_back(unit);
    return packages;
}

} // namespace slate::sim
