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

StartupProject OpenStartupProject(const QDate &today)
{
    StartupProject project = ResolveStartupProject(Settings().ProjectFilePath(), GetExePath(), today);
    SetCurrentProjectFile(project.path);
    // What saves cut off by a crash or a kill left beside the project.
    if (!project.path.isEmpty())
        platform::RemoveLeftTemporaries(project.path);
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
