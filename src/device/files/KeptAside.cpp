/*
 * Picks a free "damaged" name beside a file and gives the file that second name, through a hard
 * link or else a copy. Callers build the name with KeptAsideName before calling KeepAside.
 */
#include "device/files/KeptAside.h"

#include "platform/FileAccount.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace slate {

QString KeptAsideName(const QString &path, const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = path + QStringLiteral(".damaged-") + stamp;
    // The counter starts at 2: if "<path>.damaged-<stamp>" is taken, "-2" is tried, then "-3", and
    // so on.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    return name;
}

bool KeepAside(const QString &path, const QString &keptAs)
{
    if (!platform::MayWriteInFolder(QFileInfo(keptAs).absolutePath()))
        return false;
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(keptAs);
    // A hard link is tried first; AT_SYMLINK_FOLLOW links a symbolic link's target. A copy is made
    // only when linkat fails.
    return ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0
           || QFile::copy(path, keptAs);
}

} // namespace slate
