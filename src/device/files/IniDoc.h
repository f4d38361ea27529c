#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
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

    // Appends the document to the file at path as UTF-16LE lines, one
    // "[section]" line followed by its "key=value" lines, each ending in CR LF.
    // A new file starts with the mark FF FE. What the file held before stays in
    // front; if it was not UTF-16LE it is converted, so the whole file is one
    // encoding. The file is replaced in one step: false, with the old file
    // kept, when it cannot be read, holds no text, or cannot be written.
    [[nodiscard]] bool SaveFile(const QString &path) const;

    // Replaces the file with the document alone: the mark FF FE, then the
    // lines. Written to a temporary file and renamed over the old one, so on
    // failure (false) the old file stays whole.
    [[nodiscard]] bool WriteFile(const QString &path) const;

    // Removes every key for which drop is true, from every section.
    void DropKeys(const std::function<bool(const QString &key)> &drop);

    // The lines SaveFile appends.
    QString Text() const;
    // The file WriteFile writes: the mark FF FE, then the lines as UTF-16LE.
    QByteArray Utf16LeWithMark() const;

private:
    qsizetype TextSize() const;
    void PutText(char *out) const;

    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> pairs;
    };
    std::vector<Section> sections_;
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
