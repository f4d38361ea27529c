#include "platform/ProgramFolder.h"

#include "platform/FileAccount.h"
#include "platform/Guarded.h"

#include <QDir>
#include <QFileInfo>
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

} // namespace

QString ResolveProgramFolder(const ProgramFolderPlaces &places)
{
    if (!places.chosen.isEmpty()) {
        MakeFolders(places.chosen);
        return withSlash(QDir(places.chosen).absolutePath());
    }
    if (!places.executable.isEmpty()) {
        const QString beside = withSlash(places.executable);
        // Used also when it cannot be written, read-only: the settings an
        // operator keeps there are theirs (and are said to be unsaved).
        if (QFileInfo::exists(beside + QStringLiteral("Info.ini")))
            return beside;
    }
    // A relative XDG_DATA_HOME is not one: the standard says to ignore it.
    const QString data = QDir::isAbsolutePath(places.dataHome) ? places.dataHome
                                                               : places.home + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(data + QStringLiteral("/orrin-slate"));
    MakeFolders(folder);
    return withSlash(folder);
}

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
            folder = ResolveProgramFolder({qEnvironmentVariable("ORRIN_SLATE_HOME"), executableFolder(),
                                           qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath()});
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
    // The rule every write obeys first: tried only where it lets the program,
    // so a folder it may not write gets nothing, not even the probe.
    if (!MayWriteInFolder(programFolder()))
        return false;
    QTemporaryFile probe(programFolder() + QStringLiteral(".write-test-XXXXXX"));
    return probe.open();
}

} // namespace slate::platform
