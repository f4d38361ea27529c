#include "platform/FileReplacement.h"

#include "platform/FileAccount.h"
#include "platform/Guarded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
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
using FolderHook = std::function<void(const QString &)>;
Guarded<std::shared_ptr<const FolderHook>> g_writeFolderHook;
thread_local std::function<void(const QString &)> t_beforeReplace;
thread_local std::function<void(const QString &)> t_cleanUp;
thread_local std::function<void(const QString &)> t_temporaryMade;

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

// What stands at a file's name that is not a regular file.
FileWriteFailure NotAFile(const struct stat &info)
{
    using What = FileWriteFailure::What;
    FileWriteFailure failure;
    failure.kind = Kind::NotAFile;
    failure.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    failure.what = S_ISDIR(info.st_mode)    ? What::Folder
                   : S_ISFIFO(info.st_mode) ? What::Pipe
                   : S_ISSOCK(info.st_mode) ? What::Socket
                                            : What::Device;
    failure.owner = OwnerOf(info);
    return failure;
}

QByteArray FolderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

// Another account's file in a sticky folder, which only its owner may
// replace or remove there (MayReplaceIn, root too): why a write of it is
// refused; nothing when it may be replaced.
std::optional<FileWriteFailure> ForeignInStickyFolder(const QByteArray &file)
{
    struct stat parent {};
    struct stat info {};
    if (::stat(FolderOf(file).constData(), &parent) != 0 || ::lstat(file.constData(), &info) != 0
        || MayReplaceIn(parent, info))
        return std::nullopt;
    const QString owner = OwnerOf(info);
    FileWriteFailure failure;
    failure.kind = Kind::ForeignFile;
    failure.error = EPERM;
    failure.owner = owner;
    return failure;
}

// As the kernel's protected links: in a sticky folder anyone may write, a
// link is followed only when the saver or the folder's owner made it, or
// another account could aim a save at any file the saver may write.
bool MayFollow(const QByteArray &folder, const struct stat &link)
{
    struct stat parent {};
    if (::stat(folder.isEmpty() ? "/" : folder.constData(), &parent) != 0)
        return true; // the link's own lookup says what is wrong
    const bool shared = (parent.st_mode & S_ISVTX) && (parent.st_mode & S_IWOTH);
    return !shared || link.st_uid == FileAccessAccount() || link.st_uid == parent.st_uid;
}

std::optional<QByteArray> LinkText(const QByteArray &link, const struct stat &info)
{
    QByteArray text(qsizetype(std::max<off_t>(info.st_size, 64)) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), text.data(), std::size_t(text.size()));
        if (length < 0)
            return std::nullopt;
        if (length < text.size()) {
            text.truncate(length);
            return text;
        }
        text.resize(text.size() * 2); // it grew meanwhile
    }
}

// The file a write of path replaces, and why it is refused when it is.
struct WrittenFile {
    QByteArray file; // empty when refused
    Kind refused = Kind::None;
    int error = 0;
    QString owner; // the refused link's account, when not the program's
};

// The file a write of path replaces: path with every symbolic link on the
// way followed, each by the rule of MayFollow, as the kernel would follow
// them. A link in the file's place that leads to no file is refused; a
// missing folder on the way is left for the write to meet.
WrittenFile FindWrittenFile(const QString &path)
{
    constexpr int kMaxLinks = 40; // the kernel's own limit
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // Names still to walk, the next one last.
    QList<QByteArray> ahead;
    const auto pushNames = [&ahead](const QByteArray &text) {
        const QList<QByteArray> names = text.split('/');
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            if (!name->isEmpty() && *name != ".")
                ahead.append(*name);
    };
    pushNames(absolute);
    QByteArray walked; // no link in it; empty for the root
    int links = 0;
    bool inFileLink = false; // walking where a link in the file's place leads
    QString linkOwner;       // whose the last link followed is
    while (!ahead.isEmpty()) {
        const QByteArray name = ahead.takeLast();
        if (name == "..") {
            walked.truncate(std::max<qsizetype>(0, walked.lastIndexOf('/')));
            continue;
        }
        const QByteArray next = walked + '/' + name;
        struct stat info {};
        if (::lstat(next.constData(), &info) != 0) {
            const int error = errno;
            if (inFileLink)
                return {{}, Kind::BrokenLink, error, linkOwner};
            // A new file, or a missing folder the write will meet.
            QByteArray rest = next;
            for (auto later = ahead.rbegin(); later != ahead.rend(); ++later)
                rest += '/' + *later;
            return {rest};
        }
        if (!S_ISLNK(info.st_mode)) {
            walked = next;
            continue;
        }
        linkOwner = OwnerOf(info);
        if (!MayFollow(walked, info))
            return {{}, Kind::ForeignLink, EPERM, linkOwner};
        if (++links > kMaxLinks)
            return {{}, Kind::BrokenLink, ELOOP, linkOwner};
        const std::optional<QByteArray> target = LinkText(next, info);
        if (!target)
            return {{}, Kind::System, errno};
        inFileLink = inFileLink || ahead.isEmpty();
        if (target->startsWith('/'))
            walked.clear();
        pushNames(*target);
    }
    return {walked.isEmpty() ? QByteArray("/") : walked};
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

// What the clean-up found at a temporary name.
enum class LeftName {
    Absent,  // nothing, or it went meanwhile
    Removed, // what a killed write left, removed
    Held,    // a write's, still at work
    Stays,   // not the program's to remove (a link, a folder, a pipe), or not removable
};

// Removes file when it is one no write holds.
LeftName RemoveIfLeft(const QByteArray &file)
{
    struct stat named {};
    if (::lstat(file.constData(), &named) != 0)
        return errno == ENOENT ? LeftName::Absent : LeftName::Stays;
    if (!S_ISREG(named.st_mode))
        return LeftName::Stays; // the program makes none, and opening a device may do something
    if (named.st_uid != FileAccessAccount())
        return LeftName::Stays; // another account's: only its own program removes it
    // Opened for writing, for a lock no write and no other clean-up can hold
    // at the same time: two clean-ups that shared one could both find the
    // name as they opened it, and the later one removed the temporary a
    // third write had made there meanwhile. A write-only file's is opened too.
    // Never through a link, never waiting on a pipe.
    const int fd = ::open(file.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? LeftName::Absent : LeftName::Stays;
    LeftName found = LeftName::Stays;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == FileAccessAccount()) {
        const int lockError = LockWhole(fd, F_WRLCK, false);
        if (lockError == EAGAIN || lockError == EACCES) {
            found = LeftName::Held;
        } else if (lockError == 0) {
            // Still the file that was locked: a write that has just ended may
            // have renamed it away.
            if (::lstat(file.constData(), &named) != 0 || named.st_dev != opened.st_dev
                || named.st_ino != opened.st_ino) {
                found = LeftName::Absent;
            } else {
                if (t_cleanUp)
                    t_cleanUp(QFile::decodeName(file));
                found = ::unlink(file.constData()) == 0 ? LeftName::Removed : LeftName::Stays;
            }
        }
    }
    ::close(fd);
    return found;
}

} // namespace

FileReplacement::FileReplacement(const QString &path) : m_path(QFileInfo(path).absoluteFilePath()) {}

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(std::optional<QFileDevice::Permissions> permissions, PermissionsFor applies)
{
    Discard();
    m_error.clear();
    m_failure = {};
    const WrittenFile written = FindWrittenFile(m_path);
    if (written.file.isEmpty())
        return Fail(written.refused, written.error, {}, written.owner);
    const QByteArray &target = written.file;
    m_target = QFile::decodeName(target);
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return Fail(NotAFile(existing));
    if (exists && ReadOnly(target, existing))
        return Fail(Kind::ReadOnly, EACCES, {}, OwnerOf(existing));
    // A missing folder, or a disk that can only be read, is left for the
    // write to meet and tell; a missing folder that would have to be made in
    // one the program may not write says that.
    const QByteArray folder = FolderOf(target);
    QByteArray refused = folder;
    int refusal = WriteInFolderRefusal(refused);
    while (refusal == ENOENT && refused.size() > 1) {
        refused = FolderOf(refused);
        refusal = WriteInFolderRefusal(refused);
    }
    if (refusal == EACCES || refusal == EPERM) {
        struct stat folderInfo {};
        return Fail(Kind::System, refusal, {},
                    ::stat(refused.constData(), &folderInfo) == 0 ? OwnerOf(folderInfo) : QString());
    }
    if (exists)
        if (const std::optional<FileWriteFailure> foreign = ForeignInStickyFolder(target))
            return Fail(*foreign);
    if (const std::shared_ptr<const FolderHook> hook = g_writeFolderHook.get()) {
        // Its own writes (the note in the settings) are no test's.
        auto beforeReplace = std::exchange(t_beforeReplace, {});
        auto cleanUp = std::exchange(t_cleanUp, {});
        auto temporaryMade = std::exchange(t_temporaryMade, {});
        (*hook)(QFile::decodeName(folder));
        t_beforeReplace = std::move(beforeReplace);
        t_cleanUp = std::move(cleanUp);
        t_temporaryMade = std::move(temporaryMade);
    }
    const TemporaryPlace place = PlaceOf(target);
    LeftName found[kTemporarySlots];
    for (int slot = 0; slot < kTemporarySlots; ++slot)
        found[slot] = RemoveIfLeft(place.Slot(slot));

    // Nobody else may read it before it has its permissions.
    const bool chosen = permissions && (!exists || applies == PermissionsFor::AnyFile);
    const bool chosenMode = chosen || exists;
    const mode_t mode = chosen ? ModeOf(*permissions) : existing.st_mode & 0777;
    bool held = false;   // a name another write holds
    QByteArray inTheWay; // the first name a file the program may not remove takes
    QString inTheWayOwner;
    int takenAway = 0;
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        const QByteArray native = place.Slot(slot);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                              chosenMode ? 0600 : 0666);
        if (fd < 0) {
            if (errno != EEXIST)
                return Fail(Kind::System, errno);
            if (found[slot] == LeftName::Stays && inTheWay.isEmpty()) {
                inTheWay = native.mid(place.folder.size());
                struct stat info {};
                if (::lstat(native.constData(), &info) == 0)
                    inTheWayOwner = OwnerOf(info);
            }
            else if (found[slot] != LeftName::Stays)
                held = true; // another write's, or made by one since the clean-up
            continue;
        }
        m_fd = fd;
        m_temporary = QFile::decodeName(native);
        if (t_temporaryMade)
            t_temporaryMade(m_temporary);
        const int lockError = LockWhole(fd, F_WRLCK, true);
        if (lockError != 0 && !LocksUnsupported(lockError))
            return Fail(Kind::System, lockError);
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return Fail(Kind::System, errno);
        if (made.st_nlink == 0) {
            // A clean-up took it for a left one before it was locked: the
            // name is free again, or another write's now.
            ::close(fd);
            m_fd = -1;
            m_temporary.clear();
            if (++takenAway <= kTemporarySlots)
                --slot;
            continue;
        }
        if (chosenMode && ::fchmod(fd, mode) != 0)
            return Fail(Kind::System, errno);
        m_keepOwner = exists && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid);
        m_owner = existing.st_uid;
        m_group = existing.st_gid;
        return true;
    }
    if (held || inTheWay.isEmpty())
        return Fail(Kind::Busy, EBUSY);
    return Fail(Kind::NamesTaken, EEXIST, QFile::decodeName(inTheWay), inTheWayOwner);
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
    // The file stays whose it was where the system lets it: the group alone
    // where the owner cannot be given away. Given only now, so what a killed
    // write leaves is the program's own, which its clean-up may take.
    if (m_keepOwner && ::fchown(m_fd, m_owner, m_group) != 0)
        (void)::fchown(m_fd, uid_t(-1), m_group);
    // On the disk before it replaces the old file: a crash after the rename
    // must not leave an empty file in its place. A file system that cannot
    // sync says EINVAL: nothing more can be done there.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        return Fail(Kind::System, errno);
    const QByteArray target = QFile::encodeName(m_target);
    // Checked again where the file is replaced: another account's may have
    // taken its name meanwhile, and root's rename would not be refused.
    if (const std::optional<FileWriteFailure> foreign = ForeignInStickyFolder(target))
        return Fail(*foreign);
    if (::rename(QFile::encodeName(m_temporary).constData(), target.constData()) != 0) {
        const int error = errno;
        if (error == EPERM)
            if (const std::optional<FileWriteFailure> foreign = ForeignInStickyFolder(target))
                return Fail(*foreign);
        return Fail(Kind::System, error);
    }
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

bool FileReplacement::Fail(FileWriteFailure::Kind kind, int error, const QString &name, const QString &owner)
{
    FileWriteFailure failure;
    failure.kind = kind;
    failure.error = error;
    failure.name = name;
    failure.owner = owner;
    return Fail(std::move(failure));
}

bool FileReplacement::Fail(FileWriteFailure failure)
{
    m_failure = std::move(failure);
    const QString &owner = m_failure.owner;
    // Whose it is, where it is another account's.
    const QString whose = owner.isEmpty() ? QString() : QStringLiteral(" (the account %1's)").arg(owner);
    switch (m_failure.kind) {
    case Kind::ReadOnly:
        m_error = QStringLiteral("the file is read-only") + whose;
        break;
    case Kind::NotAFile: {
        using What = FileWriteFailure::What;
        const What what = m_failure.what;
        m_error = QStringLiteral("%1%2 stands in its place")
                      .arg(what == What::Folder ? QStringLiteral("a folder")
                           : what == What::Pipe ? QStringLiteral("a named pipe (FIFO)")
                           : what == What::Socket ? QStringLiteral("a socket")
                                                  : QStringLiteral("a device"),
                           owner.isEmpty() ? QString() : QStringLiteral(" of the account %1").arg(owner));
        break;
    }
    case Kind::ForeignFile:
        m_error = QStringLiteral("the file is the account %1's, in a sticky folder anyone may write, where only its "
                                 "owner may replace it")
                      .arg(owner);
        break;
    case Kind::BrokenLink:
        m_error = QStringLiteral("a link in its place%1 leads to no file (%2)").arg(whose, ErrnoText(m_failure.error));
        break;
    case Kind::ForeignLink:
        m_error = QStringLiteral("a link on the way is another account's%1, in a folder anyone may write").arg(whose);
        break;
    case Kind::Busy:
        m_error = QStringLiteral("every temporary name beside it is held by other writes");
        break;
    case Kind::NamesTaken:
        m_error = QStringLiteral("files the program may not remove take the temporary names beside it, such as %1%2")
                      .arg(m_failure.name, whose);
        break;
    case Kind::System:
    case Kind::None:
        m_error = ErrnoText(m_failure.error) + (owner.isEmpty() ? QString() : QStringLiteral(" (its folder is the account %1's)").arg(owner));
        break;
    }
    Discard();
    return false;
}

namespace {

// Removes what killed writes left in folder (with its closing slash) under
// the names `ours` takes for the program's own temporaries.
int RemoveLeftIn(const QByteArray &folder, const std::function<bool(QStringView name)> &ours)
{
    // A folder the program may not write in keeps what is in it.
    if (WriteInFolderRefusal(folder.chopped(folder.endsWith('/') && folder.size() > 1 ? 1 : 0)) != 0)
        return 0;
    ++g_foldersListed;
    const QStringList names = QDir(QFile::decodeName(folder))
                                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString &name : names) {
        if (ours(name) && RemoveIfLeft(folder + QFile::encodeName(name)) == LeftName::Removed)
            ++removed;
    }
    return removed;
}

} // namespace

int RemoveLeftTemporaries(const QString &path)
{
    const WrittenFile written = FindWrittenFile(path);
    if (written.file.isEmpty())
        return 0;
    const TemporaryPlace place = PlaceOf(written.file);
    const QString prefix = QFile::decodeName(place.stem) + QLatin1String(kTemporaryMarker);
    return RemoveLeftIn(place.folder, [&prefix](QStringView name) {
        return name.startsWith(prefix) && IsTemporaryTail(name.sliced(prefix.size()));
    });
}

int RemoveLeftTemporariesIn(const QString &folder)
{
    const QLatin1StringView marker(kTemporaryMarker);
    QByteArray native = QFile::encodeName(QDir(folder).absolutePath());
    if (!native.endsWith('/'))
        native += '/';
    return RemoveLeftIn(native, [marker](QStringView name) {
        // A file's name, the marker and a tail: a write of that file gave it.
        const qsizetype stem = name.size() - marker.size() - kTemporaryTailLength;
        return stem > 0 && name.sliced(stem).startsWith(marker)
               && IsTemporaryTail(name.sliced(stem + marker.size()));
    });
}

int FoldersListed() { return g_foldersListed.load(); }

void SetCleanUpHook(std::function<void(const QString &temporary)> hook) { t_cleanUp = std::move(hook); }

void SetTemporaryMadeHook(std::function<void(const QString &temporary)> hook) { t_temporaryMade = std::move(hook); }

void SetBeforeReplaceHook(std::function<void(const QString &temporary)> hook) { t_beforeReplace = std::move(hook); }

void SetWriteFolderHook(std::function<void(const QString &folder)> hook)
{
    g_writeFolderHook.set(hook ? std::make_shared<const FolderHook>(std::move(hook)) : nullptr);
}

} // namespace slate::platform
