#pragma once

#include <QDate>
#include <QString>

namespace slate {

struct StartupProject {
    QString path;      // the current project file from now on
    bool load = false; // an existing project to open at start-up
    bool createFailed = false; // the last project had gone and could not be made anew
};

// The project the program starts with. With a last project: that file, made
// anew holding only the UTF-16 byte-order mark when it has gone, and loaded.
// Without: "<program folder>Project/<date>/<date>.pro", folders made, the file
// left to the first save.
StartupProject ResolveStartupProject(const QString &lastProjectPath, const QString &programFolder,
                                     const QDate &today);
// The same for the settings' last project and the program folder, made the
// current project file, the saves a crash cut off beside it removed.
StartupProject OpenStartupProject(const QDate &today);

} // namespace slate
