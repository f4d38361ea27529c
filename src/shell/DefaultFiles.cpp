#include "shell/DefaultFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

static void initDefaultFiles()
{
    Q_INIT_RESOURCE(defaults);
}

namespace slate {

QStringList InstallDefaultFiles(const QString &programFolder)
{
    initDefaultFiles();
    QStringList copied;
    const QString root = QStringLiteral(":/defaults/");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(root.size());
        const QString target = programFolder + relative;
        if (QFile::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(source);
        QSaveFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            continue;
        out.write(in.readAll());
        if (out.commit())
            copied << relative;
    }
    return copied;
}

} // namespace slate
