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

} // namespace slate::platform
