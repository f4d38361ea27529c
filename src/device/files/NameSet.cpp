#include "device/files/NameSet.h"

#include <QChar>
#include <QHashFunctions>

namespace slate {

std::size_t NameSet::hash(QStringView name) const
{
    if (case_ == Case::Exact)
        return qHash(name, 0);
    // FNV-1a over UTF-16 units, folded first.
    std::size_t h = 1469598103934665603ull;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        u = u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

bool NameSet::same(QStringView a, QStringView b) const
{
    if (a.size() != b.size())
        return false;
    return a.compare(b, case_ == Case::Ignored ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

std::size_t NameSet::find(QStringView name, std::size_t h) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    while (slots_[i].used && (slots_[i].hash != h || !same(slots_[i].name, name)))
        i = (i + 1) & mask;
    return i;
}

bool NameSet::Contains(QStringView name) const
{
    return !slots_.empty() && slots_[find(name, hash(name))].used;
}

bool NameSet::Insert(QStringView name)
{
    if ((used_.size() + 1) * 2 > slots_.size())
        grow();
    const std::size_t h = hash(name);
    const std::size_t i = find(name, h);
    if (slots_[i].used)
        return false;
    slots_[i] = Slot{name, h, true};
    used_.push_back(i);
    return true;
}

void NameSet::Clear()
{
    for (const std::size_t i : used_)
        slots_[i] = Slot{};
    used_.clear();
}

void NameSet::grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
    used_.clear();
    for (const Slot &slot : old) {
        if (!slot.used)
            continue;
        const std::size_t i = find(slot.name, slot.hash);
        slots_[i] = slot;
        used_.push_back(i);
    }
}

} // namespace slate
