#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

namespace slate {

// A set of names viewed in a text that outlives the set (the file being
// read): nothing is copied, and emptying it keeps its room, so a reader that
// empties it at every section allocates nothing once it has grown. Names
// compare exactly, or without regard to letter case when asked.
class NameSet {
public:
    enum class Case { Exact, Ignored };
    explicit NameSet(Case letterCase = Case::Exact) : case_(letterCase) {}

    // True when the name was not in the set and is now.
    bool Insert(QStringView name);
    bool Contains(QStringView name) const;
    void Clear();
    std::size_t Size() const { return used_.size(); }

private:
    struct Slot {
        QStringView name;
        std::size_t hash = 0;
        bool used = false;
    };
    std::size_t hash(QStringView name) const;
    bool same(QStringView a, QStringView b) const;
    std::size_t find(QStringView name, std::size_t h) const;
    void grow();

    Case case_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> used_; // the slots in use, so Clear touches only them
};

} // namespace slate
