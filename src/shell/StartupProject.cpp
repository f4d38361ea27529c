/*
 * Decides which project file the program starts with and makes it the current project file. At
 * start-up it then either opens that file or tells the operator that the last project is gone. It
 * also removes temporaries left by cut-off writes, on the job queue, in the folders earlier runs
 * noted and beside the project.
 */
#include "shell/StartupProject.h"

#include "device/JobQueue.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/WriteFolderNotes.h"
#include "platform/FileAccount.h"
#include "platform/FileReplacement.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace slate {

StartupProject ResolveStartupProject(const QString &lastProjectPath, const QString &programFolder,
                                     const QDate &today)
{
    StartupProject result;
    if (!lastProjectPath.isEmpty()) {
        // Native separators become '/' before the existence check, and the path is kept in that
        // form.
        const QString last = QDir::fromNativeSeparators(lastProjectPath);
        if (QFileInfo::exists(last)) {
            result.path = last;
            result.load = true;
            return result;
        }
        // A missing last project is kept only for the message, and a new dated path is made
        // instead.
        result.lastMissing = last;
    }
    // An invalid date gives an empty string, which yields "<program folder>Project//.pro".
    // programFolder is joined without a separator, so it must end in one.
    const QString date = today.isValid() ? today.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString folder = programFolder + QStringLiteral("Project/") + date + QLatin1Char('/');
    platform::MakeFolders(folder);
    result.path = folder + date + QStringLiteral(".pro");
    return result;
}

void RemoveLeftProjectTemporaries(WriteFolderNotes &notes, const QString &projectPath)
{
    const QStringList earlier = notes.Earlier();
    QStringList folders;
    // Folders are compared after cleanPath, so "a/b/" and "a/./b" are visited once, as "a/b".
    for (const QString &folder : earlier)
        if (const QString clean = QDir::cleanPath(folder); !folders.contains(clean))
            folders << clean;
    if (!projectPath.isEmpty()) {
        if (const QString beside = QFileInfo(projectPath).absolutePath(); !folders.contains(beside))
            folders << beside;
        // A project kept as a link is written beside its target.
        if (QFileInfo(projectPath).isSymLink())
            platform::RemoveLeftTemporaries(projectPath);
    }
    for (const QString &folder : folders)
        platform::RemoveLeftTemporariesIn(folder);
    // Cleaned gets the list read at the start, not a fresh one, and only after every folder has
    // been visited.
    notes.Cleaned(earlier);
}

StartupProject OpenStartupProject(const QDate &today)
{
    // The result becomes the current project file before anything is loaded or posted.
    StartupProject project = ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), today);
    SetCurrentProjectFile(project.path);
    return project;
}

void PostStartupCleanUp(JobQueue &jobs, std::shared_ptr<WriteFolderNotes> notes, const QString &projectPath)
{
    // A null notes pointer posts nothing. The job owns the notes and a copy of the path, so it
    // does not depend on the caller's objects. Post's result is ignored.
    if (notes)
        (void)jobs.Post([notes = std::move(notes), projectPath] { RemoveLeftProjectTemporaries(*notes, projectPath); });
}

void UseStartupProject(const StartupProject &project, QWidget *owner,
                       const std::function<void(const QString &path)> &open)
{
    // With a missing last project nothing is opened, although a new path is already set. The
    // message goes through a zero-delay timer bound to owner, so it shows after start-up returns,
    // and not at all if owner is destroyed first.
    if (!project.lastMissing.isEmpty())
        QTimer::singleShot(0, owner, [owner, last = project.lastMissing, path = project.path] {
            ShowMessage(owner, MainWindowTexts::LastProjectMissing(last, path), MainWindowTexts::Tips());
        });
    else if (project.load)
        open(project.path);
}

} // namespace slate
