#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace slate::platform {

// The account this thread's file access is checked as: the effective one,
// unless the thread switched it.
uid_t FileAccessAccount();

// Whose a file is, for the operator: the account's name, else its number;
// empty when it is the account the program writes as.
QString OwnerOf(const struct stat &info);
// The same for the file or folder at path (followed when a link); empty
// also when there is none.
QString OwnerOfPath(const QString &path);

// Whether the program may make, replace or remove names in a folder: 0, or
// why not (ENOENT: no such folder; EACCES: not by this account). The system
// must let it, and its mode let someone write it (a folder nobody may write
// is the operator's choice, as a read-only file is); run with the right to
// pass over permissions (root), another account's folder is written only
// where its mode lets this account write it as one of the folder's other
// users (or of its group).
int WriteInFolderRefusal(const QByteArray &folder);
bool MayWriteInFolder(const QString &folder);

// In a sticky folder only a file's owner may replace or remove it, and the
// folder's owner, unless that is root: it owns the shared folders (/tmp),
// whose files are their users'. So root treats another account's file there
// as the folder's other users do.
bool MayReplaceIn(const struct stat &folder, const struct stat &file);

// Whether the program may move or remove file (a rename's source or a file
// deleted): it may write in its folder, and the file is not another
// account's in a sticky folder.
bool MayMoveOrRemove(const QString &file);

// Makes path and the folders above it that are missing, each only where the
// program may write in the folder it goes in (WriteInFolderRefusal). True
// when the folder is there.
bool MakeFolders(const QString &path);

} // namespace slate::platform
