#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

namespace slate::platform {

// A file replaced whole. The new content goes to a temporary of the
// program's own beside it, "<name>.orrin-slate-save-" and six letters or
// digits, a name no operator gives a file; it stays locked while the write
// lasts (the kernel lets the lock go when the program dies), is synced to
// the disk and renamed over the file. Anything that fails leaves the file as
// it was and takes the temporary away.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Makes the temporary, empty, after removing what killed writes of the
    // file left beside it. It gets the given permissions, else the file's
    // own when there is one (owner-only until then), else the usual ones. An
    // existing file that may not be written, or a folder, is refused.
    [[nodiscard]] bool Open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // Where others may write the content by name (the workbook module).
    QString TemporaryPath() const { return m_temporary; }
    [[nodiscard]] bool Write(QByteArrayView bytes);
    // The content on the disk, then in the file's place.
    [[nodiscard]] bool Commit();
    // Why the last step failed.
    QString ErrorString() const { return m_error; }

private:
    void Discard();
    bool Fail(const QString &what);

    QString m_path;
    QString m_temporary;
    int m_fd = -1;
    QString m_error;
};

// Removes what killed writes of path left beside it: the program's own
// temporaries of that file that no write holds locked. Nothing else, however
// it is named. The number removed.
int RemoveLeftTemporaries(const QString &path);

// Tests: runs on this thread's writes once the content is in the temporary
// and before it replaces the file, with the temporary's path (to hold a write
// open there, or end the program there). None: no hook.
void SetBeforeReplaceHook(std::function<void(const QString &temporary)> hook);

} // namespace slate::platform
