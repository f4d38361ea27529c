#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate::platform {

namespace {

using Kind = FileWriteFailure::Kind;

constexpr char kTemporaryMarker[] = ".orrin-slate-save-";
constexpr qsizetype kTemporaryTailLength = 6;
// Writes of one file at the same time, each at a name of its own: a write
// looks for what killed ones left at these names alone, whatever else lies
// in the folder.
constexpr int kTemporarySlots = 8;
constexpr qsizetype kDigestLength = 9; // "~" and eight hex digits

std::atomic<int> g_foldersListed{0};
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

// FNV-1a: the same digest in every run and every copy of the program.
quint32 Digest(QByteArrayView bytes)
{
    quint32 digest = 2166136261u;
    for (const char c : bytes) {
        digest ^= quint8(c);
        digest *= 16777619u;
    }
    return digest;
}

// Where the temporaries of a file go and how their names begin.
struct TemporaryPlace {
    QByteArray folder; // with its closing slash
    QByteArray stem;   // the names are stem, marker and tail

    // Six characters, the form of the random tails earlier builds gave, so
    // the start-up's clean-up knows both.
    QByteArray Slot(int slot) const
    {
        return folder + stem + kTemporaryMarker + QByteArray::number(slot).rightJustified(kTemporaryTailLength, '0');
    }
};

// The file's own name, or, where that and the ending would pass the folder's
// limit on names, as much of its start as fits, in whole characters, and a
// digest of all of it: every name an operator can give a file can be saved.
TemporaryPlace PlaceOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    TemporaryPlace place{file.left(slash + 1), file.mid(slash + 1)};
    long limit = ::pathconf(place.folder.isEmpty() ? "." : place.folder.constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    const qsizetype ending = qsizetype(sizeof(kTemporaryMarker) - 1) + kTemporaryTailLength;
    if (place.stem.size() + ending <= limit)
        return place;
    qsizetype keep = std::max<qsizetype>(0, limit - ending - kDigestLength);
    while (keep > 0 && (quint8(place.stem[keep]) & 0xC0) == 0x80)
        --keep;
    const QByteArray digest = QByteArray::number(Digest(place.stem), 16).rightJustified(kDigestLength - 1, '0');
    place.stem = place.stem.left(keep) + '~' + digest;
    return place;
}

// The file a write of path replaces: path, or where a symbolic link there
// leads. Empty, with the error, for a link that leads to no file.
QByteArray WrittenFile(const QString &path, int &error)
{
    QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0 || !S_ISLNK(named.st_mode))
        return native;
    // As the kernel's protected links: in a sticky folder anyone may write, a
    // link is followed only when the saver or the folder's owner made it, or
    // another account could aim a save at any file the saver may write.
    struct stat folder {};
    const QByteArray folderName = QFile::encodeName(QFileInfo(QFile::decodeName(native)).absolutePath());
    if (::stat(folderName.constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
        named.st_uid != ::geteuid() && named.st_uid != folder.st_uid) {
        error = EPERM;
        return {};
    }
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved) {
        error = errno;
        return {};
    }
    native = resolved;
    std::free(resolved);
    return native;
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

// Read-only by its mode (the operator's choice, which holds for every
// account), or not writable by this program.
bool ReadOnly(const QByteArray &file, const struct stat &info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(file.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

// Removes file when it is one no write holds; true when it went.
bool RemoveIfLeft(const QByteArray &file)
{
    // Never through a link, never waiting on a pipe.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    struct stat named {};
    // Still the file that was locked: a write that has just ended may have
    // renamed it away.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && LockWhole(fd, F_RDLCK, false) == 0
        && ::lstat(file.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        removed = ::unlink(file.constData()) == 0;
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
    m_failure = {};
    int linkError = 0;
    const QByteArray target = WrittenFile(m_path, linkError);
    if (target.isEmpty())
        return Fail(linkError == EPERM                                                    ? Kind::ForeignLink
                    : linkError == ENOENT || linkError == ELOOP || linkError == ENOTDIR ? Kind::BrokenLink
                                                                                        : Kind::System,
                    linkError);
    m_target = QFile::decodeName(target);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return Fail(Kind::NotAFile, EISDIR);
    if (exists && ReadOnly(target, existing))
        return Fail(Kind::ReadOnly, EACCES);
    const TemporaryPlace place = PlaceOf(target);
    for (int slot = 0; slot < kTemporarySlots; ++slot)
        RemoveIfLeft(place.Slot(slot));

    // Nobody else may read it before it has its permissions.
    const bool chosenMode = permissions || exists;
    const mode_t mode = permissions ? ModeOf(*permissions) : existing.st_mode & 0777;
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        const QByteArray native = place.Slot(slot);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                              chosenMode ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue; // another write's
            return Fail(Kind::System, errno);
        }
        m_fd = fd;
        m_temporary = QFile::decodeName(native);
        const int lockError = LockWhole(fd, F_WRLCK, true);
        if (lockError != 0 && !LocksUnsupported(lockError))
            return Fail(Kind::System, lockError);
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return Fail(Kind::System, errno);
        if (made.st_nlink == 0) {
            // A clean-up took it for a left one before it was locked.
            ::close(fd);
            m_fd = -1;
            m_temporary.clear();
            continue;
        }
        // The file stays whose it was where the system lets it: the group
        // alone where the owner cannot be given away.
        if (exists && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid)
            && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), existing.st_gid);
        if (chosenMode && ::fchmod(fd, mode) != 0)
            return Fail(Kind::System, errno);
        return true;
    }
    return Fail(Kind::Busy, EBUSY);
}

bool FileReplacement::Write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return Fail(Kind::System, EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Fail(Kind::System, errno);
        }
        data += written;
        left -= written;
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (m_fd < 0)
        return Fail(Kind::System, EBADF);
    if (t_beforeReplace)
        t_beforeReplace(m_temporary);
    // On the disk before it replaces the old file: a crash after the rename
    // must not leave an empty file in its place. A file system that cannot
    // sync says EINVAL: nothing more can be done there.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return Fail(Kind::System, errno);
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return Fail(Kind::System, errno);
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

bool FileReplacement::Fail(FileWriteFailure::Kind kind, int error)
{
    m_failure = {kind, error};
    switch (kind) {
    case Kind::ReadOnly:
        m_error = QStringLiteral("the file is read-only");
        break;
    case Kind::NotAFile:
        m_error = QStringLiteral("a folder stands in its place");
        break;
    case Kind::BrokenLink:
        m_error = QStringLiteral("a link in its place leads to no file (%1)").arg(ErrnoText(error));
        break;
    case Kind::Busy:
        m_error = QStringLiteral("every temporary name beside it is held by other writes");
        break;
    case Kind::System:
    case Kind::None:
        m_error = ErrnoText(error);
        break;
    }
    Discard();
    return false;
}

int RemoveLeftTemporaries(const QString &path)
{
    int linkError = 0;
    const QByteArray target = WrittenFile(path, linkError);
    if (target.isEmpty())
        return 0;
    const TemporaryPlace place = PlaceOf(target);
    const QString prefix = QFile::decodeName(place.stem) + QLatin1String(kTemporaryMarker);
    ++g_foldersListed;
    const QStringList names = QDir(QFile::decodeName(place.folder))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !IsTemporaryTail(QStringView(name).sliced(prefix.size())))
            continue;
        if (RemoveIfLeft(place.folder + QFile::encodeName(name)))
            ++removed;
    }
    return removed;
}

int FoldersListed() { return g_foldersListed.load(); }

void SetBeforeReplaceHook(std::function<void(const QString &temporary)> hook) { t_beforeReplace = std::move(hook); }

} // namespace slate::platform
