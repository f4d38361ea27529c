/*
 * Runs the Open, Save and New Project commands of the main menu. Each command first asks the
 * window through the hooks: a login check, then a file dialog or the wizard. It checks the answer,
 * sets which file is the current project, and hands the reading or writing to the ProjectSession.
 * A chooser or wizard hook that is not set counts as cancelled, and a message or log hook that is
 * not set is skipped. ProjectSavePath decides where a new name is saved.
 */
#include "projects/ProjectCommands.h"

#include "device/files/FileWriteFailureText.h"
#include "platform/FileAccount.h"
#include "projects/ProjectSession.h"
#include "projects/ProjectTexts.h"
#include "shell/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

namespace slate {

ProjectCommands::ProjectCommands(ProjectSession &session, ProjectCommandHooks hooks)
    : session_(session), hooks_(std::move(hooks))
{
}

bool ProjectCommands::CheckFileExists(const QString &path) const
{
    if (QFileInfo(path).isFile())
        return true;
    if (hooks_.message)
        hooks_.message(ProjectTexts::FileMissing());
    return false;
}

void ProjectCommands::OnOpenProject()
{
    // A login hook that answers false ends the command before any dialog shows; with no hook set,
    // no login is asked for.
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    const QString path = hooks_.chooseOpenFile ? hooks_.chooseOpenFile() : QString();
    // An empty path is a cancelled dialog; a path that is not a regular file is refused and the
    // operator told.
    if (path.isEmpty() || !CheckFileExists(path))
        return;
    // The last project file and "Info.ini" stay: the close stores the path.
    SetCurrentProjectFile(path);
    session_.LoadProject(path, ProjectTexts::Opening());
}

QString ProjectCommands::ProjectSavePath(const QString &chosen, const std::function<void(const QString &)> &log)
{
    const QString path = QDir::fromNativeSeparators(chosen);
    // A link is a name taken, whether or not it leads to a file.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return path;
    // Example: "D:/shows/Hall.v2.pro" gives folder "D:/shows/", fileName "Hall.v2.pro", title
    // "Hall" (cut at the first dot) and result "D:/shows/Hall/Hall.v2.pro". Without a slash,
    // lastIndexOf gives -1, so the folder is empty and the whole path is the name.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);
    const QString title = fileName.left(fileName.indexOf(u'.') < 0 ? fileName.size() : fileName.indexOf(u'.'));
    const QString projectFolder = folder + title + u'/';
    const QString result = projectFolder + fileName;
    auto note = [&log](const QString &line) {
        if (log)
            log(line);
    };
    note(folder);
    note(title);
    note(projectFolder);
    // The folder is made only when it is not already a directory, and the log then records that it
    // was made.
    if (!QFileInfo(projectFolder).isDir()) {
        platform::MakeFolders(projectFolder);
        note(QStringLiteral("CreateDirect"));
        note(projectFolder);
    }
    note(result);
    return result;
}

void ProjectCommands::OnSaveProject()
{
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    const QString chosen = hooks_.chooseSaveFile ? hooks_.chooseSaveFile() : QString();
    if (chosen.isEmpty())
        return;
    const QString path = ProjectSavePath(chosen, hooks_.log);
    // Refused before anything is written for it, the scenes' copies included:
    // a link that leads to no file (a share not mounted, say) takes no save.
    if (const QFileInfo link(path); link.isSymLink() && !link.exists()) {
        platform::FileWriteFailure brokenLink;
        brokenLink.kind = platform::FileWriteFailure::Kind::BrokenLink;
        if (hooks_.message)
            hooks_.message(ProjectTexts::SaveFailedNoFile(path, FileWriteFailureText(brokenLink)));
        return;
    }
    // The project current before this save is recorded as the last one; the session makes `path`
    // current only once its write succeeds.
    SetLastProjectFile(CurrentProjectFile());
    session_.SaveProjectWithProgress(path, true);
}

void ProjectCommands::OnNewProject()
{
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    const std::optional<NewProject> project = hooks_.runWizard ? hooks_.runWizard() : std::nullopt;
    if (!project)
        return;
    // The new file is made current before the layout is built, and remembered right after the save
    // is queued, before that save has finished.
    SetCurrentProjectFile(project->projectFile);
    if (hooks_.buildNewProject)
        hooks_.buildNewProject(*project);
    session_.SaveProjectWithProgress(project->projectFile, true);
    if (hooks_.rememberProject)
        hooks_.rememberProject(project->projectFile);
}

} // namespace slate
