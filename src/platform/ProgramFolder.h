#pragma once

#include <QString>

namespace slate::platform {

// The folder that holds "Info.ini", "Language/", "Image/", "command_log/" and
// "Project/": the executable's folder when it is writable (a portable or
// build-tree install), otherwise $XDG_DATA_HOME/orrin-slate. The environment
// variable ORRIN_SLATE_HOME overrides both. Resolved once; always ends in '/'.
QString programFolder();

// Points the program folder elsewhere (tests); an empty path resolves again.
void setProgramFolder(const QString &folder);

// The folder of the running executable, with a trailing '/'.
QString executableFolder();

// Where the installation keeps the files the program folder starts with
// (language files, default settings, pictures); empty until set.
QString shippedFilesFolder();
void setShippedFilesFolder(const QString &folder);

// A file the program folder starts with: the folder's own copy when there is
// one, else the installation's when that exists, else the folder's path. So a
// folder that cannot take the copies still finds the shipped files.
QString programFile(const QString &relative);

// Whether a file can be created in the program folder now: tried, not guessed
// from permission bits (a read-only mount or a missing folder says no).
bool isProgramFolderWritable();

} // namespace slate::platform
