#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace slate {

class JobQueue;
class WriteFolderNotes;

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
// What writes cut off by a crash or a kill left (platform::RemoveLeftTemporariesIn)
// in the folders earlier runs noted their writes under way in (projects
// wherever they were saved, a folder in a folder, scenes and schedules beside
// them) and beside the start-up project; those notes then go. No other
// folder is read: the cost does not grow with the projects kept.
void RemoveLeftProjectTemporaries(WriteFolderNotes &notes, const QString &projectPath);
// ResolveStartupProject for the settings' last project and the program
// folder, made the current project file.
StartupProject OpenStartupProject(const QDate &today);
// RemoveLeftProjectTemporaries on the job queue, off the window thread: the
// main window is complete without waiting for it (and the start-up project's
// load, posted before it, goes first).
void PostStartupCleanUp(JobQueue &jobs, std::shared_ptr<WriteFolderNotes> notes, const QString &projectPath);
// What the window's start-up does with it: a last project that is not there
// is told once the start-up has returned, and nothing is opened; a project
// that is there is opened by open.
void UseStartupProject(const StartupProject &project, QWidget *owner,
                       const std::function<void(const QString &path)> &open);

} // namespace slate
