/*
 * Keeps names in an open-addressed, power-of-two table with linear probing, storing each hash
 * beside its name and number. Add grows the table before it would pass half full, so every probe
 * in Find meets a free slot.
 */
#include "device/files/ProjectKeyIndex.h"

namespace slate {

ProjectKeyIndex::ProjectKeyIndex(std::initializer_list<QStringView> names)
{
    int number = 0;
    // A repeated name keeps its first number and its own number goes unused: {"a","b","a","c"}
    // gives c the number 3.
    for (const QStringView name : names)
        Add(name, number++);
}

void ProjectKeyIndex::Add(QStringView name, int number)
{
    // A negative number would mark the slot as free.
    if (number < 0 || Find(name) >= 0)
        return;
    if ((size_ + 1) * 2 > slots_.size())
        grow();
    const std::size_t h = NameSet::ExactHash(name);
    std::size_t i = h & (slots_.size() - 1);
    while (slots_[i].number >= 0)
        i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{name, h, number};
    ++size_;
}

void ProjectKeyIndex::grow()
{
    std::vector<Slot> old = std::move(slots_);
    // Entries are reinserted with their stored hash, so no name is hashed again.
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot &slot : old) {
        if (slot.number < 0)
            continue;
        std::size_t i = slot.hash & (slots_.size() - 1);
        while (slots_[i].number >= 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
}

} // namespace slate
