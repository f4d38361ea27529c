#include "platform/ProgramFolder.h"

#include "platform/Guarded.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

namespace slate::platform {

namespace {

Guarded<QString> g_folder;
Guarded<QString> g_shipped;

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString resolve()
{
    const QString overridden = qEnvironmentVariable("ORRIN_SLATE_HOME");
    if (!overridden.isEmpty()) {
        QDir().mkpath(overridden);
        return withSlash(QDir(overridden).absolutePath());
    }
    const QString exe = executableFolder();
    if (!exe.isEmpty() && ::access(QFile::encodeName(exe).constData(), W_OK) == 0)
        return exe;
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = data + QStringLiteral("/orrin-slate");
    QDir().mkpath(folder);
    return withSlash(folder);
}

} // namespace

QString executableFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (target.isEmpty())
        return {};
    return withSlash(QFileInfo(target).absolutePath());
}

QString programFolder()
{
    return g_folder.with([](QString &folder) {
        if (folder.isEmpty())
            folder = resolve();
        return folder;
    });
}

void setProgramFolder(const QString &folder)
{
    g_folder.set(folder.isEmpty() ? QString() : withSlash(QDir(folder).absolutePath()));
}

QString shippedFilesFolder()
{
    return g_shipped.get();
}

void setShippedFilesFolder(const QString &folder)
{
    g_shipped.set(folder.isEmpty() ? QString() : withSlash(folder));
}

QString programFile(const QString &relative)
{
    const QString own = programFolder() + relative;
    if (QFileInfo::exists(own))
        return own;
    const QString shipped = shippedFilesFolder();
    if (!shipped.isEmpty() && QFileInfo::exists(shipped + relative))
        return shipped + relative;
    return own;
}

bool isProgramFolderWritable()
{
    QTemporaryFile probe(programFolder() + QStringLiteral(".write-test-XXXXXX"));
    return probe.open();
}

} // namespace slate::platform
