/*
 * Answers whether the program may write, replace or remove names in a folder, judged as the
 * thread's file-system account, and makes missing folders under the same rule. FileAccessAccount
 * and InGroup read the file-system uid and gid without changing them, by passing -1 to setfsuid
 * and setfsgid. WriteInFolderRefusal is the shared folder check that MayWriteInFolder,
 * MayMoveOrRemove and MakeFolders call. MayMoveOrRemove adds MayReplaceIn's sticky-folder rule.
 * OwnerOf turns an owner's number into a name for messages.
 */
#include "platform/FileAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>
#include <vector>

namespace slate::platform {

namespace {

// Whether the account's file access is in group: its own group or one of its others.
bool InGroup(gid_t group)
{
    if (gid_t(::setfsgid(gid_t(-1))) == group)
        return true;
    // A first call with 0 asks only for the count; the second may return fewer if the groups
    // changed between the calls, so the loop stops at got.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[std::size_t(i)] == group)
            return true;
    return false;
}

} // namespace

uid_t FileAccessAccount() { return uid_t(::setfsuid(uid_t(-1))); }

QString OwnerOf(const struct stat &info)
{
    if (info.st_uid == FileAccessAccount())
        return {};
    // sysconf gives -1 when there is no set limit; 16384 bytes are then used.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? size : 16384, Qt::Uninitialized);
    struct passwd entry {};
    struct passwd *found = nullptr;
    // found stays null when the account has no entry, and the number is shown instead, for example
    // "1001".
    if (::getpwuid_r(info.st_uid, &entry, buffer.data(), std::size_t(buffer.size()), &found) == 0 && found)
        return QFile::decodeName(found->pw_name);
    return QString::number(info.st_uid);
}

QString OwnerOfPath(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? OwnerOf(info) : QString();
}

int WriteInFolderRefusal(const QByteArray &folder)
{
    const QByteArray native = folder.isEmpty() ? QByteArray("/") : folder;
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    // As this thread's account, not the process's real one.
    if (::faccessat(AT_FDCWD, native.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    const uid_t account = FileAccessAccount();
    // Root passes faccessat on any folder, so for another account's folder the mode decides: with
    // mode 0775 and the folder's group not one of root's, the other-write bit is clear and the
    // result is EACCES.
    if (account != 0 || info.st_uid == account)
        return 0;
    const mode_t bit = InGroup(info.st_gid) ? S_IWGRP : S_IWOTH;
    return (info.st_mode & bit) ? 0 : EACCES;
}

bool MayWriteInFolder(const QString &folder)
{
    return WriteInFolderRefusal(QFile::encodeName(QDir(folder).absolutePath())) == 0;
}

bool MayReplaceIn(const struct stat &folder, const struct stat &file)
{
    if (!(folder.st_mode & S_ISVTX))
        return true;
    const uid_t account = FileAccessAccount();
    return file.st_uid == account || (folder.st_uid == account && account != 0);
}

bool MayMoveOrRemove(const QString &file)
{
    const QByteArray native = QFile::encodeName(QFileInfo(file).absoluteFilePath());
    const qsizetype slash = native.lastIndexOf('/');
    // For "/a" the slash is at 0, so the folder is "/".
    const QByteArray folder = slash <= 0 ? QByteArray("/") : native.left(slash);
    struct stat folderInfo {};
    struct stat info {};
    if (WriteInFolderRefusal(folder) != 0 || ::stat(folder.constData(), &folderInfo) != 0)
        return false;
    // When lstat fails there is no file there, and nothing to refuse.
    return ::lstat(native.constData(), &info) != 0 || MayReplaceIn(folderInfo, info);
}

bool MakeFolders(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
    // "/" is its own parent, so a root that is not a folder ends the recursion with false.
    if (parent == absolute || !MakeFolders(parent))
        return false;
    if (WriteInFolderRefusal(QFile::encodeName(parent)) != 0)
        return false;
    // When another maker created the folder in between, mkdir fails with EEXIST, and the isDir
    // check still counts it as made.
    return ::mkdir(QFile::encodeName(absolute).constData(), 0777) == 0 || QFileInfo(absolute).isDir();
}

} // namespace slate::platform
