#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace slate {

// A set of names viewed in a text that outlives the set (the file being
// read): nothing is copied, and emptying it keeps its room, so a reader that
// empties it at every section allocates nothing once it has grown. Names
// compare exactly, or without regard to letter case when asked.
//
// A small set (the keys of one section) is a list behind a 256-bit filter of
// its hashes: a new name, the rule in a project, costs a bit test and an
// append. A larger one is indexed by an open-addressed table.
class NameSet {
public:
    enum class Case { Exact, Ignored };
    explicit NameSet(Case letterCase = Case::Exact) : case_(letterCase) {}

    // True when the name was not in the set and is now.
    bool Insert(QStringView name);
    // The same with the name's hash made already (ExactHash; exact sets only).
    bool InsertHashed(QStringView name, std::size_t hash);
    bool Contains(QStringView name) const;
    void Clear();
    std::size_t Size() const { return names_.size(); }

    // The hash of exact names: eight bytes at a time, in line (a project has
    // tens of thousands of keys, each looked up once).
    static std::size_t ExactHash(QStringView name);

private:
    static constexpr std::size_t kListOnly = 64; // names before the table is made
    struct Name {
        QStringView name;
        std::size_t hash = 0;
    };
    std::size_t hash(QStringView name) const;
    bool same(QStringView a, QStringView b) const;
    // The name's place in names_, or -1.
    std::ptrdiff_t find(QStringView name, std::size_t h) const;
    void index(std::size_t at);
    void rebuildTable();

    Case case_;
    std::vector<Name> names_;
    std::array<std::uint64_t, 4> filter_{};
    // Beyond kListOnly names: places in names_ + 1 (0 free), open addressing.
    std::vector<std::uint32_t> table_;
};

} // namespace slate
