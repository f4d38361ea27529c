// Writing a workbook as .xlsx (through the workbook module), replacing the
// old file in one step.
#include "platform/Workbook.h"

#include "platform/WorkbookModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::platform {

namespace {

// QTemporaryFile puts six letters or digits in place of the X's.
constexpr char kTemporaryTail[] = ".XXXXXX.tmp";

void Tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool SyncToDisk(const QByteArray &fileName)
{
    const int fd = ::open(fileName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A file system that cannot sync says EINVAL: nothing more can be done there.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

} // namespace

bool WriteWorkbook(const QString &path, const QString &sheetName, const std::vector<std::vector<WorkbookValue>> &rows,
                   QString *error)
{
    const WorkbookModuleApi *module = WorkbookModule();
    if (!module) {
        Tell(error, QStringLiteral("the workbook module %1 cannot be loaded").arg(WorkbookModuleFile()));
        return false;
    }
    const QFileInfo target(path);
    RemoveStaleWorkbookTemporaries(path, QDateTime::currentDateTimeUtc());
    // Created owner-only here; the library writes into this file and keeps
    // its permissions.
    QTemporaryFile temporary(target.absolutePath() + QLatin1Char('/') + target.fileName()
                             + QLatin1String(kTemporaryTail));
    temporary.setAutoRemove(true);
    if (!temporary.open()) {
        Tell(error, temporary.errorString());
        return false;
    }
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();

    if (!module->writeXlsx(temporary.fileName(), sheetName, rows, error))
        return false;
    ::chmod(temporaryName.constData(), S_IRUSR | S_IWUSR);
    // On the disk before it replaces the old file: a crash after the rename
    // must not leave an empty list in its place.
    if (!SyncToDisk(temporaryName)) {
        Tell(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        Tell(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    temporary.setAutoRemove(false); // renamed away: nothing left to remove
    return true;
}

int RemoveStaleWorkbookTemporaries(const QString &path, const QDateTime &changedBefore)
{
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}\\.tmp$"));
    const QFileInfo target(path);
    const QString name = target.fileName();
    const QDir folder = target.absoluteDir();
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList({name + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString fileName = entry.fileName();
        if (!fileName.startsWith(name) || !tail.match(fileName.mid(name.size())).hasMatch()
            || entry.isSymLink())
            continue;
        if (changedBefore.isValid() && entry.lastModified() >= changedBefore)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace slate::platform
