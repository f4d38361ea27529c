#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

namespace slate {

struct StartupProject {
    QString path;        // the current project file from now on
    bool load = false;   // an existing project to open at start-up
    QString lastMissing; // the last project, not there: told, and nothing made for it
};

// The project the program starts with. With a last project that is there:
// that file, loaded. Without one, or when it is not there (an unmounted
// share, a file removed): "<program folder>Project/<date>/<date>.pro",
// folders made, the file left to the first save.
StartupProject ResolveStartupProject(const QString &lastProjectPath, const QString &programFolder,
                                     const QDate &today);
// What saves cut off by a crash or a kill left (platform::RemoveLeftTemporariesIn):
// in the program's project folder ("<program folder>Project/") and in each
// folder in it, where projects with their scenes and schedules are kept, and
// beside the current project wherever it is.
void RemoveLeftProjectTemporaries(const QString &programFolder, const QString &projectPath);
// The same for the settings' last project and the program folder, made the
// current project file, the saves a crash cut off in the project folders
// removed.
StartupProject OpenStartupProject(const QDate &today);
// What the window's start-up does with it: a last project that is not there
// is told once the start-up has returned, and nothing is opened; a project
// that is there is opened by open.
void UseStartupProject(const StartupProject &project, QWidget *owner,
                       const std::function<void(const QString &path)> &open);

} // namespace slate
