#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace slate {

// A set of names viewed in a text that outlives the set (the file being
// read): nothing is copied, and emptying it keeps its room, so a reader that
// empties it at every section allocates nothing once it has grown. Names
// compare exactly, or without regard to letter case when asked.
//
// A small set (the keys of one section) is a list behind a 1024-bit filter of
// its hashes: a new name, the rule in a project, costs a bit test and an
// append. A larger one is indexed by an open-addressed table.
class NameSet {
public:
    enum class Case { Exact, Ignored };
    explicit NameSet(Case letterCase = Case::Exact) : case_(letterCase) {}

    // True when the name was not in the set and is now.
    bool Insert(QStringView name);
    // The same with the name's hash made already (ExactHash; exact sets only).
    // In line for a name the filter has not seen, the rule in a project.
    bool InsertHashed(QStringView name, std::size_t hash)
    {
        if (table_.empty() && names_.size() < kListOnly) {
            const std::size_t bit = hash & (kFilterBits - 1);
            std::uint64_t &word = filter_[bit >> 6];
            const std::uint64_t mask = std::uint64_t(1) << (bit & 63);
            if (!(word & mask)) {
                word |= mask;
                names_.push_back({name, hash});
                return true;
            }
        }
        return insertSeen(name, hash);
    }
    bool Contains(QStringView name) const;
    void Clear();
    std::size_t Size() const { return names_.size(); }

    struct Name {
        QStringView name;
        std::size_t hash = 0;
    };
    // The names in the order they were inserted, each with its hash.
    const std::vector<Name> &Names() const { return names_; }

    // The hash of exact names: eight bytes at a time, in line (a project has
    // tens of thousands of keys, each looked up once).
    static std::size_t ExactHash(QStringView name)
    {
        constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
        const char16_t *p = name.utf16();
        std::size_t n = std::size_t(name.size());
        std::uint64_t h = std::uint64_t(n) * kMul;
        const auto mix = [&h](std::uint64_t w) {
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        };
        for (; n >= 4; n -= 4, p += 4) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            mix(w);
        }
        if (n > 0) {
            // The last one to three units as a copy into w would give them
            // on this (little-endian) processor: at most two loads, no loop.
            std::uint64_t w = p[0];
            if (n >= 2) {
                std::uint32_t pair;
                std::memcpy(&pair, p, sizeof pair);
                w = pair;
                if (n == 3)
                    w |= std::uint64_t(p[2]) << 32;
            }
            mix(w);
        }
        return std::size_t(h ^ (h >> 32));
    }

private:
    static constexpr std::size_t kListOnly = 64; // names before the table is made
    // Wide enough that the keys of a large section (a screen's 58) seldom
    // share a bit, which would send them to the list.
    static constexpr std::size_t kFilterBits = 1024;
    bool insertSeen(QStringView name, std::size_t hash);
    std::size_t hash(QStringView name) const;
    bool same(QStringView a, QStringView b) const;
    // The name's place in names_, or -1.
    std::ptrdiff_t find(QStringView name, std::size_t h) const;
    void index(std::size_t at);
    void rebuildTable();

    Case case_;
    std::vector<Name> names_;
    std::array<std::uint64_t, kFilterBits / 64> filter_{};
    // Beyond kListOnly names: places in names_ + 1 (0 free), open addressing.
    std::vector<std::uint32_t> table_;
};

} // namespace slate
