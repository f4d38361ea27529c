#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::platform {

namespace {

constexpr char kTemporaryMarker[] = ".orrin-slate-save-";
constexpr qsizetype kTemporaryTailLength = 6;
constexpr char kTemporaryTailLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kNameAttempts = 100;

thread_local std::function<void(const QString &)> t_beforeReplace;

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool IsTemporaryTail(QStringView tail)
{
    if (tail.size() != kTemporaryTailLength)
        return false;
    for (const QChar c : tail) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

QString RandomTail()
{
    QString tail(kTemporaryTailLength, Qt::Uninitialized);
    constexpr int letters = int(sizeof(kTemporaryTailLetters) - 1);
    for (QChar &c : tail)
        c = QLatin1Char(kTemporaryTailLetters[QRandomGenerator::global()->bounded(letters)]);
    return tail;
}

// A lock of the whole file that belongs to the open file description: any
// other description conflicts with it, in this process too, and it goes with
// the last descriptor, whoever closes it (the kernel, for a killed program).
// 0 or the error.
int LockWhole(int fd, short type, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    int result = 0;
    do {
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// A file system without locks: its temporaries are never taken for left ones.
bool LocksUnsupported(int error)
{
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

mode_t ModeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const struct {
        QFileDevice::Permissions qt;
        mode_t bit;
    } bits[] = {
        {QFileDevice::ReadOwner | QFileDevice::ReadUser, S_IRUSR},
        {QFileDevice::WriteOwner | QFileDevice::WriteUser, S_IWUSR},
        {QFileDevice::ExeOwner | QFileDevice::ExeUser, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP},
        {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},
        {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &b : bits)
        if (permissions & b.qt)
            mode |= b.bit;
    return mode;
}

// Removes file when it is one no write holds; true when it went.
bool RemoveIfLeft(const QString &file)
{
    const QByteArray native = QFile::encodeName(file);
    // Never through a link, never waiting on a pipe.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    // Still the file that was locked: a write that has just ended may have
    // renamed it away.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && LockWhole(fd, F_RDLCK, false) == 0
        && ::lstat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlink(native.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace

FileReplacement::FileReplacement(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()) {}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(std::optional<QFileDevice::Permissions> permissions)
{
    Discard();
    m_error.clear();
    const QByteArray target = QFile::encodeName(m_path);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Fail(ErrnoText(EISDIR));
    RemoveLeftTemporaries(m_path);

    // Nobody else may read it before it has its permissions.
    const bool chosenMode = permissions || exists;
    const mode_t mode = permissions ? ModeOf(*permissions) : existing.st_mode & 0777;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString candidate = m_path + QLatin1String(kTemporaryMarker) + RandomTail();
        const QByteArray native = QFile::encodeName(candidate);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                              chosenMode ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Fail(ErrnoText(errno));
        }
        m_fd = fd;
        m_temporary = candidate;
        const int lockError = LockWhole(fd, F_WRLCK, true);
        if (lockError != 0 && !LocksUnsupported(lockError))
            return Fail(ErrnoText(lockError));
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return Fail(ErrnoText(errno));
        if (made.st_nlink == 0) {
            // A clean-up took it for a left one before it was locked.
            ::close(fd);
            m_fd = -1;
            m_temporary.clear();
            continue;
        }
        if (chosenMode && ::fchmod(fd, mode) != 0)
            return Fail(ErrnoText(errno));
        return true;
    }
    return Fail(QStringLiteral("no free temporary name beside %1").arg(m_path));
}

bool FileReplacement::Write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return Fail(QStringLiteral("not open"));
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(ErrnoText(errno));
        }
        data += written;
        left -= written;
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (m_fd < 0)
        return Fail(QStringLiteral("not open"));
    if (t_beforeReplace)
        t_beforeReplace(m_temporary);
    // On the disk before it replaces the old file: a crash after the rename
    // must not leave an empty file in its place. A file system that cannot
    // sync says EINVAL: nothing more can be done there.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return Fail(ErrnoText(errno));
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
        return Fail(ErrnoText(errno));
    ::close(m_fd);
    m_fd = -1;
    m_temporary.clear();
    return true;
}

void FileReplacement::Discard()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no clean-up meets it half gone.
    ::unlink(QFile::encodeName(m_temporary).constData());
    ::close(m_fd);
    m_fd = -1;
    m_temporary.clear();
}

bool FileReplacement::Fail(const QString &what)
{
    m_error = what;
    Discard();
    return false;
}

int RemoveLeftTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1String(kTemporaryMarker);
    const QDir folder = target.absoluteDir();
    int removed = 0;
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !IsTemporaryTail(QStringView(name).sliced(prefix.size())))
            continue;
        if (RemoveIfLeft(folder.filePath(name)))
            ++removed;
    }
    return removed;
}

void SetBeforeReplaceHook(std::function<void(const QString &temporary)> hook) { t_beforeReplace = std::move(hook); }

} // namespace slate::platform
