#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace slate {

// The settings and language files read once and kept, so a lookup is a map
// access rather than a read of the whole file. An entry is read again when the
// file on disk is another one or changed (size, times, identity), when it was
// changed in the very tick it was read (such an entry is never trusted), when
// the legacy code page it was decoded in changed, or after the program wrote
// the file. On the application's thread the file is looked at once per turn
// of the event loop (platform::CurrentLoopTurn), on other threads at every
// lookup. A handful of files are kept; the least recently used goes first.

// The value of key in section; nullopt when the file, the section or the key
// is missing, or the file cannot be read.
std::optional<QString> CachedProfileValue(const QString &path, QStringView section, QStringView key);

// Whether the file's bytes are text (DecodedText::reliable), read into the
// cache when it is not held; nullopt when it exists but cannot be read. A
// missing file counts as text.
std::optional<bool> CachedProfileIsText(const QString &path);

// Whether a line of the file is longer than chars characters, read into the
// cache when it is not held; nullopt when it exists but cannot be read.
std::optional<bool> CachedProfileHasLineLongerThan(const QString &path, qsizetype chars);

// ProfileIndex::ReadsAsNothing of the file, read into the cache when it is
// not held; nullopt when it exists but cannot be read. A missing file holds
// nothing to read.
std::optional<bool> CachedProfileReadsAsNothing(const QString &path);

// Drops the parsed file: the program has just written, moved or removed it.
void ForgetCachedProfile(const QString &path);

} // namespace slate
