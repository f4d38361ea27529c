#include "shell/StartupProject.h"

#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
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
        const QString last = QDir::fromNativeSeparators(lastProjectPath);
        if (QFileInfo::exists(last)) {
            result.path = last;
            result.load = true;
            return result;
        }
        result.lastMissing = last;
    }
    const QString date = today.isValid() ? today.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString folder = programFolder + QStringLiteral("Project/") + date + QLatin1Char('/');
    QDir().mkpath(folder);
    result.path = folder + date + QStringLiteral(".pro");
    return result;
}

void RemoveLeftProjectTemporaries(const QString &programFolder, const QString &projectPath)
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders << clean;
    };
    // Each project gets a folder of its own in the chosen one; the folder
    // link of an operator's may lead anywhere, so none is followed.
    const QString projects = programFolder + QStringLiteral("Project");
    if (QFileInfo(projects).isDir()) {
        add(projects);
        for (const QString &name : QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            add(projects + QLatin1Char('/') + name);
    }
    if (!projectPath.isEmpty()) {
        add(QFileInfo(projectPath).absolutePath());
        // A project kept as a link is written beside its target.
        platform::RemoveLeftTemporaries(projectPath);
    }
    for (const QString &folder : folders)
        platform::RemoveLeftTemporariesIn(folder);
}

StartupProject OpenStartupProject(const QDate &today)
{
    StartupProject project = ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), today);
    SetCurrentProjectFile(project.path);
    RemoveLeftProjectTemporaries(GetExePath(), project.path);
    return project;
}

void UseStartupProject(const StartupProject &project, QWidget *owner,
                       const std::function<void(const QString &path)> &open)
{
    if (!project.lastMissing.isEmpty())
        QTimer::singleShot(0, owner, [owner, last = project.lastMissing, path = project.path] {
            ShowMessage(owner, MainWindowTexts::LastProjectMissing(last, path), MainWindowTexts::Tips());
        });
    else if (project.load)
        open(project.path);
}

} // namespace slate
