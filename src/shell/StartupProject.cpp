#include "shell/StartupProject.h"

#include "device/files/PathText.h"
#include "device/files/TextFile.h"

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

} // namespace slate
