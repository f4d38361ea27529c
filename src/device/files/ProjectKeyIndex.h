#pragma once

#include "device/files/NameSet.h"
#include "device/files/ProjectSection.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace slate {

// The field of a project key, found with one lookup: the names of a reader's
// keys, each with its number. An entry's key comes with its hash
// (ProjectEntry::keyHash, made once by the line reader), so a lookup only
// probes and compares. The names must outlive the index (static texts).
class ProjectKeyIndex {
public:
    ProjectKeyIndex() = default;
    // The names numbered 0, 1, 2, ... in order.
    ProjectKeyIndex(std::initializer_list<QStringView> names);
    void Add(QStringView name, int number);

    // The number of the key, or -1 when it is none of the names.
    int Find(const ProjectEntry &entry) const { return Find(entry.key, entry.keyHash); }
    int Find(QStringView key) const { return Find(key, NameSet::ExactHash(key)); }
    // In line: every key of a load comes here; names are short.
    int Find(QStringView key, std::size_t hash) const
    {
        if (slots_.empty())
            return -1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask; slots_[i].number >= 0; i = (i + 1) & mask) {
            const Slot &slot = slots_[i];
            if (slot.hash == hash && SameName(slot.name, key))
                return slot.number;
        }
        return -1;
    }

private:
    struct Slot {
        QStringView name;
        std::size_t hash = 0;
        int number = -1; // -1: free
    };
    void grow();
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// What a reader found for the keys of a run (ProjectEntry::keyRun), by their
// place in it: the keys of every section after the first of a family cost
// no lookup. One per reader, as the reader's own state.
class ProjectKeyMemo {
public:
    int Find(const ProjectKeyIndex &index, const ProjectEntry &entry)
    {
        // In line: a key met before in its place, the rule in a project.
        const auto place = std::size_t(entry.keyPlace);
        if (entry.keyRun == run_ && place < found_.size() && found_[place] != kUnknown)
            return found_[place];
        return find(index, entry);
    }

    // What Find gave for a key met before in its place; kNotKnown when the
    // key must be found (Find). In line with no call: a reader's hot path.
    static constexpr int kNotKnown = -2;
    int Known(const ProjectEntry &entry) const
    {
        const auto place = std::size_t(entry.keyPlace);
        return entry.keyRun == run_ && place < found_.size() ? found_[place] : kNotKnown;
    }

    // What Find gave for each place of the run up to end, by place, when
    // it gave something for all of them; null when any must be found.
    const int *KnownUpTo(std::uint64_t run, std::size_t end) const
    {
        return run == run_ && end <= knownFirst_ ? found_.data() : nullptr;
    }

private:
    int find(const ProjectKeyIndex &index, const ProjectEntry &entry)
    {
        if (entry.keyRun == 0)
            return index.Find(entry);
        if (entry.keyRun != run_) {
            run_ = entry.keyRun;
            found_.clear();
            knownFirst_ = 0;
        }
        const auto place = std::size_t(entry.keyPlace);
        const int found = index.Find(entry);
        if (place >= found_.size())
            found_.resize(place + 1, kUnknown);
        found_[place] = found;
        while (knownFirst_ < found_.size() && found_[knownFirst_] != kUnknown)
            ++knownFirst_;
        return found;
    }

    static constexpr int kUnknown = kNotKnown;
    std::uint64_t run_ = 0; // never 0 once a run is met: an entry of no run is never taken for one
    std::vector<int> found_;
    std::size_t knownFirst_ = 0; // the places before it are all known
};

} // namespace slate
