#pragma once

#include "support/FileAccessAs.h"

#include <QFile>
#include <QString>

#include <optional>

namespace slate::testing_support {

// Makes a folder read-only for this thread while it lives, also when the tests
// run as root: the thread's file access becomes that of an unprivileged user
// (fsuid/fsgid are per thread, and changing them from 0 drops the override
// capabilities). The folder stays readable by all, as must be the folders
// above it and the files in it that the test reads.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : folder_(folder)
    {
        QFile::setPermissions(folder_, kEnterable);
        asNobody_.emplace(kNobody, kNobody);
    }
    ~ReadOnlyFolder()
    {
        asNobody_.reset();
        QFile::setPermissions(folder_, kOwnerAll);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    static constexpr QFile::Permissions kEnterable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    static constexpr QFile::Permissions kOwnerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    QString folder_;
    std::optional<FileAccessAs> asNobody_;
};

} // namespace slate::testing_support
