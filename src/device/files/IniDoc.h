#pragma once

#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace slate {

// A document of sections and keys built in memory and written out once:
// sections in the order they were first named (names compared exactly, letter
// case included), keys in the order they were set. A key set twice is written
// twice. Project, scene and preset files are written through it.
class IniDoc {
public:
    void SetValue(const QString &section, const QString &key, const QString &value);
    // A decimal number, kept as the number and written as its digits: no
    // text is made per key.
    void SetNumber(const QString &section, const QString &key, qint64 value);
    // A run of numbers set in one call, keys[i] = values[i] in that order:
    // as SetNumber for each, without a key entry per number. The keys are
    // a table that outlives the document (static); at most kMaxRun.
    static constexpr std::size_t kMaxRun = 64;
    void SetNumbers(const QString &section, std::span<const QString> keys, std::span<const qint64> values);

    // Appends the document to the file at path as UTF-16LE lines, one
    // "[section]" line followed by its "key=value" lines, each ending in CR LF.
    // A new file starts with the mark FF FE. What the file held before stays in
    // front; if it was not UTF-16LE it is converted, so the whole file is one
    // encoding. The file is replaced in one step: false, with the old file
    // kept, when it cannot be read, holds no text, or cannot be written.
    [[nodiscard]] bool SaveFile(const QString &path) const;

    // Replaces the file with the document alone: the mark FF FE, then the
    // lines. Written to a temporary file and renamed over the old one, so on
    // failure (false, and why in failure) the old file stays whole.
    [[nodiscard]] bool WriteFile(const QString &path, platform::FileWriteFailure *failure = nullptr) const;

    // Removes every key for which drop is true, from every section.
    void DropKeys(const std::function<bool(const QString &key)> &drop);

    // The lines SaveFile appends.
    QString Text() const;
    // The file WriteFile writes: the mark FF FE, then the lines as UTF-16LE.
    QByteArray Utf16LeWithMark() const;

private:
    qsizetype TextSize() const;
    void PutText(char *out) const;

    // The keys of all sections in one list, each section's chained in the
    // order they were set: no list per section to grow.
    struct Entry {
        QString key; // shared with the writer's (static) text
        QString text;
        qint64 number = 0;
        // A run: runCount keys from runKeys, their values in runValues_ from
        // runFirst; the bits of runDropped are the keys dropped.
        const QString *runKeys = nullptr;
        std::uint64_t runDropped = 0;
        std::uint32_t runFirst = 0;
        std::uint32_t runCount = 0;
        bool numeric = false;
        bool dropped = false;
        int next = -1; // the next key of the same section
    };
    struct Section {
        QString name;
        int first = -1;
        int last = -1;
    };
    Entry &Add(const QString &section, const QString &key);
    // In chunks of a fixed size: a large document never moves its keys, and
    // never asks for one block the allocator would map and unmap per save.
    static constexpr int kChunkShift = 8;
    Entry &entry(int at) { return chunks_[std::size_t(at) >> kChunkShift][std::size_t(at) & ((1u << kChunkShift) - 1)]; }
    const Entry &entry(int at) const
    {
        return chunks_[std::size_t(at) >> kChunkShift][std::size_t(at) & ((1u << kChunkShift) - 1)];
    }

    std::vector<Section> sections_;
    std::vector<std::unique_ptr<Entry[]>> chunks_;
    int entries_ = 0;
    std::vector<qint64> runValues_;
    QHash<QString, std::size_t> index_;
    std::size_t last_ = 0; // the section set last
};

// LEFTSEAM, TOPSEAM, RIGHTSEAM and BOTTOMSEAM of the section named by the
// decimal output port id; each missing or non-numeric value gives 0.
void ReadSeamsFromIni(std::uint16_t outputPort, int &left, int &top, int &right, int &bottom,
                      const QString &path);

// WNDSPLITTYPE of the same section when it lies in 0..12, else 0.
int ReadSplitTypeFromIni(std::uint16_t outputPort, const QString &path);

} // namespace slate
