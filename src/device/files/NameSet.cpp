/*
 * Implements NameSet's lookups and inserts over three parts: the names_ list, the filter_ bits and
 * the table_ index. Up to 64 names, find tests the filter bit of a hash and then scans the list.
 * Past that, rebuildTable indexes every name in an open-addressed table, which insertSeen keeps at
 * most half full. Clear empties all three, so the set starts again in list mode.
 */
#include "device/files/NameSet.h"

#include <QChar>

#include <algorithm>
#include <bit>
#include <cstring>

namespace slate {

std::size_t NameSet::hash(QStringView name) const
{
    if (case_ == Case::Exact)
        return ExactHash(name);
    // FNV-1a over UTF-16 units, folded first.
    std::size_t h = 1469598103934665603ull;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        // ASCII letters are lowered directly and other units are folded through Qt, so names that
        // differ only in case hash alike before same compares them.
        u = u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

bool NameSet::same(QStringView a, QStringView b) const
{
    if (a.size() != b.size())
        return false;
    if (case_ == Case::Exact)
        return a.isEmpty() || std::memcmp(a.utf16(), b.utf16(), std::size_t(a.size()) * sizeof(char16_t)) == 0;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::ptrdiff_t NameSet::find(QStringView name, std::size_t h) const
{
    if (table_.empty()) {
        const std::size_t bit = h & (kFilterBits - 1);
        if (!(filter_[bit >> 6] >> (bit & 63) & 1))
            return -1;
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i].hash == h && same(names_[i].name, name))
                return std::ptrdiff_t(i);
        return -1;
    }
    const std::size_t mask = table_.size() - 1;
    // Probing ends at a free slot, and one exists because the table is never more than half full.
    for (std::size_t i = h & mask; table_[i] != 0; i = (i + 1) & mask) {
        const Name &at = names_[table_[i] - 1];
        if (at.hash == h && same(at.name, name))
            return std::ptrdiff_t(table_[i] - 1);
    }
    return -1;
}

bool NameSet::Contains(QStringView name) const
{
    return !names_.empty() && find(name, hash(name)) >= 0;
}

bool NameSet::Insert(QStringView name)
{
    return InsertHashed(name, hash(name));
}

bool NameSet::insertSeen(QStringView name, std::size_t h)
{
    if (find(name, h) >= 0)
        return false;
    names_.push_back({name, h});
    if (table_.empty()) {
        const std::size_t bit = h & (kFilterBits - 1);
        filter_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
        // The 65th name makes the table; from then on the filter is no longer consulted.
        if (names_.size() > kListOnly)
            rebuildTable();
    } else if (names_.size() * 2 > table_.size()) {
        rebuildTable();
    } else {
        index(names_.size() - 1);
    }
    return true;
}

void NameSet::index(std::size_t at)
{
    const std::size_t mask = table_.size() - 1;
    std::size_t i = names_[at].hash & mask;
    while (table_[i] != 0)
        i = (i + 1) & mask;
    table_[i] = std::uint32_t(at + 1);
}

void NameSet::rebuildTable()
{
    // Four slots per name, rounded up to a power of two and at least 256: 65 names give 512. The
    // power of two lets find use masking in place of a modulo.
    table_.assign(std::max<std::size_t>(256, std::bit_ceil(names_.size() * 4)), 0);
    for (std::size_t at = 0; at < names_.size(); ++at)
        index(at);
}

void NameSet::Clear()
{
    // Nothing to undo in a set that stayed empty (most sections of a project).
    if (names_.empty())
        return;
    names_.clear();
    filter_ = {};
    table_.clear(); // keeps its room for the next time the set grows
}

} // namespace slate
