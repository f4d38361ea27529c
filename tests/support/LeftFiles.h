#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace slate::test {

// A file an earlier run may have left beside one the program writes, and
// whether the program's clean-up is to remove it.
struct LeftFile {
    const char *what;
    QString file;
    QDateTime changed;
    bool removed;
};

// The file put there as that run left it: a few bytes, last changed at its
// time.
inline ::testing::AssertionResult Leave(const LeftFile &left)
{
    QFile file(left.file);
    if (!file.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write " << left.file.toStdString();
    if (!(file.write("left") == 4 && file.flush()))
        return ::testing::AssertionFailure() << "cannot fill " << left.file.toStdString();
    if (!file.setFileTime(left.changed, QFileDevice::FileModificationTime))
        return ::testing::AssertionFailure() << "cannot date " << left.file.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace slate::test
