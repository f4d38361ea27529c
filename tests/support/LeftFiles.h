#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace slate::test {

// Endings operators give their own copies beside a file ("Hall.pro.Backup",
// "cams.xlsx.draft2.tmp"): dates, versions, words, random-looking tails.
// None of them is the program's to remove.
inline QStringList OperatorCopyEndings()
{
    return {".241215", ".Backup",  ".OLD001", ".v2old1", ".draft2",      ".2024v1",      ".copy01",
            ".Ab3dE9", ".backup",  ".bak",    ".orig",   ".old",         "~",            ".tmp",
            ".20241215", ".backup.tmp", ".draft2.tmp", ".Ab3dE9.tmp", ".orrin-slate-save"};
}

// A file put where an earlier run or the operator left it, holding a few bytes.
inline ::testing::AssertionResult Leave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    if (!(file.write("left") == 4 && file.flush()))
        return ::testing::AssertionFailure() << "cannot fill " << path.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace slate::test
