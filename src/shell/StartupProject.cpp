#include "shell/StartupProject.h"

#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "platform/FileReplacement.h"
#include "shell/ProjectFile.h"

#include <QDir>
#include <QFile>

namespace slate {

StartupProject ResolveStartupProject(const QString &lastProjectPath, const QString &programFolder,
                                     const QDate &today)
{
    StartupProject result;
    if (!lastProjectPath.isEmpty()) {
        result.path = QDir::fromNativeSeparators(lastProjectPath);
        if (!QFile::exists(result.path))
            result.createFailed = TextFile::CreateEmptyUtf16(result.path) == TextFile::NewFile::Failed;
        result.load = true;
        return result;
    }
    const QString date = today.isValid() ? today.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    const QString folder = programFolder + QStringLiteral("Project/") + date + QLatin1Char('/');
    QDir().mkpath(folder);
    result.path = folder + date + QStringLiteral(".pro");
    return result;
}

StartupProject OpenStartupProject(const QDate &today)
{
    StartupProject project = ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), today);
    SetCurrentProjectFile(project.path);
    // What saves cut off by a crash or a kill left beside the project.
    if (!project.path.isEmpty())
        platform::RemoveLeftTemporaries(project.path);
    return project;
}

} // namespace slate
