#pragma once

// A write of the program's own stopped where it would replace its file, its
// temporary made and filled: its program killed there (what a crash or a
// kill leaves).

#include "device/files/TextFile.h"
#include "platform/FileReplacement.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace slate::test {

// Asks a test program run again to be the killed writer of this file.
inline constexpr char kKilledWriteVariable[] = "SLATE_TEST_KILLED_WRITE";

// The program's write of path, with its writer for that kind of file.
inline bool WriteAsTheProgramDoes(const QString &path)
{
    if (path.endsWith(QLatin1String(".xlsx")))
        return platform::WriteWorkbook(path, QStringLiteral("sheet1"),
                                       {{platform::WorkbookValue::Text(QStringLiteral("127.0.0.9"))}});
    return TextFile::WriteBytes(path, QByteArray("\xFF\xFE", 2));
}

// In a test program's main, once its application is made: when run as the
// killed writer, writes the file, says where its temporary is and dies there.
inline void BeKilledWriterWhenAsked()
{
    const QString target = qEnvironmentVariable(kKilledWriteVariable);
    if (target.isEmpty())
        return;
    platform::SetBeforeReplaceHook([](const QString &temporary) {
        std::printf("%s\n", QFile::encodeName(temporary).constData());
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    WriteAsTheProgramDoes(target);
    std::_Exit(3); // the write never reached its replace
}

// This test program run again to write path and be killed there: the
// temporary it left, empty when it did not die so.
inline QString LeaveKilledWrite(const QString &path)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kKilledWriteVariable), path);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::CrashExit)
        return {};
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QString temporary = QFile::decodeName(lines.last());
    return QFile::exists(temporary) ? temporary : QString();
}

} // namespace slate::test
