#include "shell/DefaultFiles.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

static void initDefaultFiles()
{
    Q_INIT_RESOURCE(defaults);
}

namespace slate {

DefaultFilesResult InstallDefaultFiles(const QString &programFolder)
{
    initDefaultFiles();
    const QString root = QStringLiteral(":/defaults/");
    platform::setShippedFilesFolder(root);
    DefaultFilesResult result;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(root.size());
        // The folder may be named with or without its closing slash.
        const QString target = QDir(programFolder).filePath(relative);
        if (QFile::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(source);
        QSaveFile out(target);
        const bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
                            && out.write(in.readAll()) == in.size() && out.commit();
        (copied ? result.copied : result.failed) << relative;
    }
    return result;
}

} // namespace slate
