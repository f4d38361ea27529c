#include "shell/StartupProject.h"

#include "device/files/PathText.h"

#include <QDir>
#include <QFile>

namespace slate {

namespace {

void createWithByteOrderMark(const QString &path)
{
    const QString folder = GetFolderOfPath(QDir::fromNativeSeparators(path));
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    QFile file(path);
    if (file.exists() || !file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return;
    file.write("\xFF\xFE", 2);
}

} // namespace

StartupProject ResolveStartupProject(const QString &lastProjectPath, const QString &programFolder,
                                     const QDate &today)
{
    StartupProject result;
    if (!lastProjectPath.isEmpty()) {
        result.path = QDir::fromNativeSeparators(lastProjectPath);
        if (!QFile::exists(result.path))
            createWithByteOrderMark(result.path);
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
