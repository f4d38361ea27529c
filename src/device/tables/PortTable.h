#pragma once

#include "device/tables/PortInfo.h"

#include <cstddef>
#include <span>
#include <vector>

namespace slate {

// What the input and the output tables share: entries sized once by the first
// port report of a series, port records stored by their index, and lookups
// that never match an entry without a port record. One owner thread, no lock.
template <class Entry>
class PortTable {
public:
    std::size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Entry *at(int n) { return InRange(n) ? &entries_[std::size_t(n)] : nullptr; }
    const Entry *at(int n) const { return InRange(n) ? &entries_[std::size_t(n)] : nullptr; }
    std::span<Entry> entries() { return entries_; }
    std::span<const Entry> entries() const { return entries_; }

protected:
    // Creates count default entries when the table has none; otherwise nothing.
    void Allocate(int count)
    {
        if (!entries_.empty() || count < 0)
            return;
        entries_.resize(std::size_t(count));
    }
    void Free()
    {
        entries_.clear();
        entries_.shrink_to_fit();
    }
    // Nothing when the index is not below the count.
    void StorePort(const _PORT_INFO &record)
    {
        if (record.index < entries_.size())
            entries_[record.index].port = record;
    }

    // The first entry with a port record that matches; null when none.
    template <class Match>
    const Entry *FindFirst(Match match) const
    {
        for (const Entry &entry : entries_) {
            if (entry.port && match(entry.port->id))
                return &entry;
        }
        return nullptr;
    }
    template <class Match>
    Entry *FindFirst(Match match)
    {
        return const_cast<Entry *>(static_cast<const PortTable &>(*this).FindFirst(match));
    }
    const Entry *FindByPortId(PortId id) const
    {
        return FindFirst([id](PortId own) { return SamePort(own, id); });
    }
    Entry *FindByPortId(PortId id)
    {
        return FindFirst([id](PortId own) { return SamePort(own, id); });
    }
    int IndexOf(const Entry *entry) const { return entry ? int(entry - entries_.data()) : -1; }

    std::vector<Entry> entries_;

private:
    bool InRange(int n) const { return n >= 0 && std::size_t(n) < entries_.size(); }
};

} // namespace slate
