#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace slate::platform {

// Why a file could not be replaced.
struct FileWriteFailure {
    enum class Kind {
        None,
        ReadOnly,   // the file's mode lets nobody write it, or not this program: `owner`
        NotAFile,   // a folder, a pipe, a socket or a device stands in its place: `what`, `owner`
        BrokenLink, // a symbolic link in its place leads to no file: `owner`, the link's
        ForeignLink, // a link another account left in a folder anyone may write: `owner`, the link's
        ForeignFile, // another account's file in a sticky folder, where only its owner may replace it: `owner`
        Busy,       // every temporary name of it is held by other writes
        NamesTaken, // files the program may not remove take the temporary names no write holds: `name`, `owner`
        System,     // the system refused a step: `error`; `owner`, the folder's, when it may not be written
    };
    // What stands in a file's place (NotAFile).
    enum class What { Folder, Pipe, Socket, Device };
    Kind kind = Kind::None;
    int error = 0; // errno, for System
    QString name;  // for NamesTaken: the first file in the way, without its folder
    What what = What::Folder; // for NotAFile
    // Whose the file, link or folder the refusal is about is: the account's
    // name (its number where the system knows no name); empty when it is the
    // account the program writes as.
    QString owner;
    explicit operator bool() const { return kind != Kind::None; }
};

// Whom permissions given to FileReplacement::Open are for.
enum class PermissionsFor {
    AnyFile, // the new file gets them, whatever the old one had
    NewFile, // only a file the write makes; one already there keeps its own
};

// A file replaced whole. A symbolic link in its place, or on the way to it,
// is written through: its target is replaced, beside it, and the link stays
// (not a link another account left in a sticky folder anyone may write,
// wherever it stands on the way). The new content goes
// to a temporary of the program's own beside the file, "<name>.orrin-slate-save-"
// and one of a few tails of six letters or digits, a name no operator gives a
// file (a name too long to take that ending gives way to its start and a
// digest of it); it stays locked while the write lasts (the kernel lets the
// lock go when the program dies), gets the old file's owner and group where
// the system lets it, is synced to the disk and renamed over the file.
// Anything that fails leaves the file as it was and takes the temporary away.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Makes the temporary, empty, after removing what killed writes of the
    // file left at the names it may take. It gets the given permissions (for
    // whom `applies` says), else the file's own when there is one
    // (owner-only until then), else the usual ones. A file whose mode lets
    // nobody write it, or not this program, a folder, a pipe, a socket or a
    // device in its place (the program never removes what it did not make),
    // a link that leads to no file, a folder the program may not write in
    // (platform::WriteInFolderRefusal) and another account's file in a
    // sticky folder (platform::MayReplaceIn) are refused.
    [[nodiscard]] bool Open(std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                            PermissionsFor applies = PermissionsFor::AnyFile);
    // Where others may write the content by name (the workbook module).
    QString TemporaryPath() const { return m_temporary; }
    [[nodiscard]] bool Write(QByteArrayView bytes);
    // The content on the disk, then in the file's place. Another account's
    // file in a sticky folder is refused here too: it may have come since.
    [[nodiscard]] bool Commit();
    // Why the last step failed, in English (the log); Failure for the operator.
    QString ErrorString() const { return m_error; }
    FileWriteFailure Failure() const { return m_failure; }

private:
    void Discard();
    bool Fail(FileWriteFailure::Kind kind, int error = 0, const QString &name = {}, const QString &owner = {});
    bool Fail(FileWriteFailure failure);

    QString m_path;
    QString m_target; // the file replaced: m_path, or where a link there leads
    QString m_temporary;
    int m_fd = -1;
    bool m_keepOwner = false; // the old file's owner and group go to the new one
    uid_t m_owner = 0;
    gid_t m_group = 0;
    QString m_error;
    FileWriteFailure m_failure;
};

// Removes what killed writes of path left beside it: the program's own
// temporaries of that file, of any tail, that no write holds locked, and only
// its account's, in a folder it may write in. Nothing else, however it is
// named. It lists the folder: the start-up's clean-up,
// once a run; a write looks only at the names it may take. The number removed.
int RemoveLeftTemporaries(const QString &path);

// The same for every file in folder: the program's own temporaries there,
// whatever file they were written for ("<name>.orrin-slate-save-" and a tail
// of six letters or digits), that no write holds locked. The number removed.
int RemoveLeftTemporariesIn(const QString &folder);

// Runs at the start of every write in this process, before anything is made
// in the folder the file is replaced in, with that folder: where the
// program notes the folders its writes were under way in. None: no hook.
void SetWriteFolderHook(std::function<void(const QString &folder)> hook);

// Tests: how many folders the clean-ups above have listed in this process.
int FoldersListed();

// Tests: runs on this thread's clean-ups once one holds a left temporary's
// lock and has found it still at its name, before it removes it, with its
// path (to hold a clean-up there while other writes go on).
void SetCleanUpHook(std::function<void(const QString &temporary)> hook);

// Tests: runs on this thread's writes once their temporary is made at its
// name and before they lock it, with its path (where a clean-up may still
// take it for a left one).
void SetTemporaryMadeHook(std::function<void(const QString &temporary)> hook);

// Tests: runs on this thread's writes once the content is in the temporary
// and before it replaces the file, with the temporary's path (to hold a write
// open there, or end the program there). None: no hook.
void SetBeforeReplaceHook(std::function<void(const QString &temporary)> hook);

} // namespace slate::platform
