// The allocation tables of an OLE2 compound file, checked against the file's
// own size before a library reads it.
#include "platform/CompoundFileCheck.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace slate::platform {

namespace {

constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA; // above: end of chain, free, table sectors
constexpr std::uint32_t kChainEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSectorMark = 0xFFFFFFFF;
constexpr int kHeaderBytes = 512;
constexpr int kDifatInHeader = 109;

class CompoundLayout {
public:
    explicit CompoundLayout(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ReadHeader()
    {
        static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (m_bytes.size() < kHeaderBytes || std::memcmp(m_bytes.data(), kMagic, 8) != 0 || Le16(0x1C) != 0xFFFE)
            return false;
        const int shift = Le16(0x1E);
        if ((Le16(0x1A) == 3 && shift != 9) || (Le16(0x1A) == 4 && shift != 12) || (shift != 9 && shift != 12))
            return false;
        m_sectorSize = qint64(1) << shift;
        if (m_bytes.size() <= m_sectorSize)
            return false;
        // Sector n starts at (n + 1) sectors; a cut last sector still counts.
        m_sectors = std::uint32_t((m_bytes.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize);
        const std::uint32_t fatCount = Le32(0x2C);
        const std::uint32_t miniFatCount = Le32(0x40);
        const std::uint32_t difatCount = Le32(0x48);
        return fatCount >= 1 && fatCount <= m_sectors && miniFatCount <= m_sectors && difatCount <= m_sectors
               && Le32(0x30) < m_sectors;
    }

    // The FAT's own sectors: the first 109 named by the header, the rest by
    // the DIFAT chain, which must visit each of its sectors once and end.
    bool ReadFatSectors()
    {
        std::uint32_t wanted = Le32(0x2C);
        for (int k = 0; k < kDifatInHeader && wanted > 0; ++k, --wanted) {
            const std::uint32_t sector = Le32(0x4C + 4 * k);
            if (sector >= m_sectors)
                return false;
            m_fat.push_back(sector);
        }
        std::vector<bool> seen(m_sectors, false);
        const qint64 perSector = m_sectorSize / 4;
        for (std::uint32_t sector = Le32(0x44); sector <= kLastRegularSector;) {
            if (sector >= m_sectors || seen[sector])
                return false;
            seen[sector] = true;
            const qint64 at = SectorStart(sector);
            if (!Holds(at, m_sectorSize))
                return false;
            for (qint64 k = 0; k + 1 < perSector && wanted > 0; ++k, --wanted) {
                const std::uint32_t fatSector = Le32(at + 4 * k);
                if (fatSector >= m_sectors)
                    return false;
                m_fat.push_back(fatSector);
            }
            sector = Le32(at + 4 * (perSector - 1));
        }
        return wanted == 0;
    }

    // Every chain of the FAT ends: none loops.
    bool FatChainsEnd() const
    {
        return ChainsEnd(m_sectors, [this](std::uint32_t sector) { return FatEntry(sector); });
    }

    // The mini FAT, itself a FAT chain (ending, once the FAT is checked),
    // holds only chains that end.
    bool MiniFatChainsEnd() const
    {
        std::vector<std::uint32_t> miniFat;
        for (std::uint32_t sector = Le32(0x3C); sector < m_sectors && miniFat.size() < m_sectors;
             sector = FatEntry(sector)) {
            if (!Holds(SectorStart(sector), m_sectorSize))
                break;
            miniFat.push_back(sector);
        }
        const qint64 perSector = m_sectorSize / 4;
        const auto entries = std::uint32_t(std::min<qint64>(qint64(miniFat.size()) * perSector, kLastRegularSector));
        return ChainsEnd(entries, [&](std::uint32_t mini) {
            return Le32(SectorStart(miniFat[mini / perSector]) + 4 * (mini % perSector));
        });
    }

private:
    // Whether every chain in a table of count entries ends: each entry is
    // walked once, so the time is linear in the table.
    template <typename Next>
    static bool ChainsEnd(std::uint32_t count, Next next)
    {
        enum : std::uint8_t { Unseen, OnWalk, Ends };
        std::vector<std::uint8_t> state(count, Unseen);
        std::vector<std::uint32_t> walk;
        for (std::uint32_t start = 0; start < count; ++start) {
            walk.clear();
            for (std::uint32_t at = start; at < count && state[at] != Ends; at = next(at)) {
                if (state[at] == OnWalk)
                    return false;
                state[at] = OnWalk;
                walk.push_back(at);
            }
            for (const std::uint32_t s : walk)
                state[s] = Ends;
        }
        return true;
    }

    // The entry after sector in its chain; an end mark when the FAT does
    // not reach that far.
    std::uint32_t FatEntry(std::uint32_t sector) const
    {
        const qint64 perSector = m_sectorSize / 4;
        const qint64 index = sector / perSector;
        if (index >= qint64(m_fat.size()))
            return kChainEnd;
        const qint64 at = SectorStart(m_fat[std::size_t(index)]) + 4 * (sector % perSector);
        return Holds(at, 4) ? Le32(at) : kChainEnd;
    }

    qint64 SectorStart(std::uint32_t sector) const { return (qint64(sector) + 1) * m_sectorSize; }
    bool Holds(qint64 at, qint64 length) const { return at >= 0 && at + length <= m_bytes.size(); }
    std::uint32_t Le32(qint64 at) const
    {
        if (!Holds(at, 4))
            return kFreeSectorMark;
        return qFromLittleEndian<std::uint32_t>(m_bytes.data() + at);
    }
    std::uint16_t Le16(qint64 at) const { return qFromLittleEndian<std::uint16_t>(m_bytes.data() + at); }

    QByteArrayView m_bytes;
    qint64 m_sectorSize = 0;
    std::uint32_t m_sectors = 0;
    std::vector<std::uint32_t> m_fat;
};

} // namespace

bool CompoundFileChainsSound(QByteArrayView bytes)
{
    CompoundLayout layout(bytes);
    return layout.ReadHeader() && layout.ReadFatSectors() && layout.FatChainsEnd() && layout.MiniFatChainsEnd();
}

} // namespace slate::platform
