#pragma once

#include "device/files/TextFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <mutex>
#include <optional>

namespace slate {

// One line as a profile reads it: a "[section]" header or a "key=value"
// entry, names and value trimmed, one pair of quotes around the value removed.
struct ProfileLine {
    enum Kind { Other, Section, Key } kind = Other;
    QStringView name;
    QStringView value;
};
ProfileLine ParseProfileLine(QStringView line);

// An INI file as the settings, language and project readers have always seen
// it: section and key names compared without regard to letter case, the first
// matching section and within it the first matching key winning, blanks
// around names and values ignored, and one pair of quotes around a value
// removed. The lines are kept as they stand, so a rewrite changes only the
// line it sets, and the file keeps its own encoding.
class ProfileFile {
public:
    // A new, empty file: written as UTF-16LE with the mark. A file read as
    // UTF-16 without its mark gets one when written.
    ProfileFile() = default;
    explicit ProfileFile(const DecodedText &decoded);

    // nullopt when the file exists but cannot be read; a missing file is empty.
    static std::optional<ProfileFile> Load(const QString &path);

    std::optional<QString> Value(QStringView section, QStringView key) const;
    // Sets the first matching key of the first matching section, or adds the
    // key at the end of that section, or the section at the end of the file.
    // CR, LF and NUL in any of the three texts become blanks, so no value can
    // start a line of its own.
    void SetValue(const QString &section, const QString &key, const QString &value);
    // Drops every section whose name `remove` picks, with all of its lines.
    void RemoveSections(const std::function<bool(QStringView name)> &remove);

    const QStringList &lines() const { return lines_; }
    TextEncoding encoding() const { return encoding_; }
    // False when the file's bytes fit no text form: it is read, never rewritten.
    bool reliable() const { return reliable_; }

    // The whole file in its own encoding. A legacy code page gives way to
    // UTF-16LE with the mark when it cannot hold every character, or when its
    // bytes would pass for UTF-8 or a UTF-16 mark on the next read, so nothing
    // is lost or misread.
    QByteArray Encode() const;

private:
    QStringList lines_;
    TextEncoding encoding_ = TextEncoding::Utf16Le;
    bool utf8Mark_ = false;
    QByteArray codePage_;
    bool reliable_ = true;
};

// Who may read a file that a write creates or replaces.
enum class FileAccess {
    Default,   // a new file gets the usual permissions, an existing one keeps its own
    OwnerOnly, // a new file readable and writable by its owner only (0600); an existing one keeps its own
};

// The value of key in section, at most maxChars characters (no limit when
// negative); fallback when the file, the section or the key is missing. The
// parsed file is kept between lookups until it changes on disk or is written.
QString ReadProfileString(const QString &path, QStringView section, QStringView key,
                          const QString &fallback = {}, int maxChars = -1);

// Sets one key and writes the whole file in one step, creating it when
// missing. False, with the file unchanged, when it exists but cannot be read
// or holds no text (ProfileFile::reliable), or when the new file cannot be
// written.
[[nodiscard]] bool WriteProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value, FileAccess access = FileAccess::Default);

// Changes the file through `edit` and writes it whole in one step, under the
// file's lock; the same refusals as WriteProfileString.
[[nodiscard]] bool EditProfileFile(const QString &path, const std::function<void(ProfileFile &file)> &edit);

// The lock that every read-modify-write of one file takes (profile writes and
// INI documents alike), so two writers never lose each other's lines.
std::mutex &ProfileFileLock(const QString &path);

// Text made fit for one INI line: CR, LF and NUL become blanks.
QString OneLineText(const QString &text);

} // namespace slate
