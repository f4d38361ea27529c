#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace slate {

// Names compared as the case-insensitive profile lookups compare them: folded
// unit by unit, so "Setting" and "SETTING" are one name.
struct FoldedNameHash {
    using is_transparent = void;
    std::size_t operator()(QStringView name) const noexcept;
};
struct FoldedNameEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept;
};

// What lookups of an unchanged file need: the value of each key of each first
// section of a name, the first of a repeated key winning, exactly as
// ProfileFile::Value finds them. The text is kept whole and indexed as
// lookups reach it: sections are found only as far into the file as a lookup
// has looked, and a section's keys only once it is looked up, so a large file
// of which a few sections are read costs one pass at most. Lookups may come
// from any thread.
class ProfileIndex {
public:
    ProfileIndex() = default;
    explicit ProfileIndex(QString text);
    ProfileIndex(const ProfileIndex &) = delete;
    ProfileIndex &operator=(const ProfileIndex &) = delete;

    std::optional<QString> Value(QStringView section, QStringView key) const;
    // Whether a line (without its line end) is longer than chars characters.
    bool HasLineLongerThan(qsizetype chars) const;
    // Whether the text holds a line that is not blank, and none is a header
    // or a key: nothing of it reads as a setting.
    bool ReadsAsNothing() const;

private:
    using Keys = std::unordered_map<QString, QString, FoldedNameHash, FoldedNameEqual>;
    struct Section {
        qsizetype body = 0; // where the line after its header starts
        bool indexed = false;
        Keys keys;
    };
    using Sections = std::unordered_map<QString, Section, FoldedNameHash, FoldedNameEqual>;

    Section *findSection(QStringView name) const;
    void indexKeys(Section &section) const;

    QString text_;
    mutable std::mutex lock_;
    mutable Sections sections_;  // the first section of each name found so far
    mutable qsizetype scanned_ = 0; // sections are found up to here
};

} // namespace slate
