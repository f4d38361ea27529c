#pragma once

// Writes of the program's own stopped where they would replace their file,
// their temporary made and filled: one held open on a thread (a write still
// at work, as another running copy of the program has one), one whose
// program was killed there (what a crash or a kill leaves).

#include "device/files/TextFile.h"
#include "device/files/WriteFolderNotes.h"
#include "platform/FileReplacement.h"
#include "platform/Workbook.h"
#include "support/LeftFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace slate::test {

// Asks a test program run again to be the killed writer of this file.
inline constexpr char kKilledWriteVariable[] = "SLATE_TEST_KILLED_WRITE";
// And the settings file it notes the folders of its writes in, as the program does.
inline constexpr char kKilledWriteNotesVariable[] = "SLATE_TEST_KILLED_WRITE_NOTES";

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
    const QString settings = qEnvironmentVariable(kKilledWriteNotesVariable);
    if (!settings.isEmpty()) {
        static const auto notes = std::make_shared<WriteFolderNotes>(settings);
        platform::SetWriteFolderHook([](const QString &folder) { notes->Note(folder); });
    }
    platform::SetBeforeReplaceHook([](const QString &temporary) {
        std::printf("%s\n", QFile::encodeName(temporary).constData());
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    WriteAsTheProgramDoes(target);
    std::_Exit(3); // the write never reached its replace
}

// This test program run again to write path and be killed there: the
// temporary it left, empty when it did not die so. With `notes`, a settings
// file, the write's folder is noted there first, as the program notes it.
inline QString LeaveKilledWrite(const QString &path, const QString &notes = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kKilledWriteVariable), path);
    if (!notes.isEmpty())
        environment.insert(QLatin1String(kKilledWriteNotesVariable), notes);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::CrashExit)
        return {};
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    const QString temporary = QFile::decodeName(lines.last());
    return QFile::exists(temporary) ? temporary : QString();
}

// The program's write of path held open on a thread of its own, its
// temporary made and filled, until released.
class HeldWrite {
public:
    explicit HeldWrite(const QString &path)
    {
        std::promise<QString> made;
        std::future<QString> temporary = made.get_future();
        m_thread = std::thread([this, path, made = std::move(made)]() mutable {
            bool reached = false;
            platform::SetBeforeReplaceHook([&](const QString &file) {
                reached = true;
                made.set_value(file);
                m_release.wait();
            });
            m_written = WriteAsTheProgramDoes(path);
            platform::SetBeforeReplaceHook({});
            if (!reached)
                made.set_value(QString());
        });
        m_temporary = temporary.get();
    }
    ~HeldWrite() { Release(); }
    HeldWrite(const HeldWrite &) = delete;
    HeldWrite &operator=(const HeldWrite &) = delete;

    // Empty when the write ended before its replace.
    QString Temporary() const { return m_temporary; }
    // Lets it go on; whether it replaced the file.
    bool Release()
    {
        if (m_thread.joinable()) {
            m_gate.set_value();
            m_thread.join();
        }
        return m_written;
    }

private:
    std::promise<void> m_gate;
    std::shared_future<void> m_release = m_gate.get_future().share();
    std::thread m_thread;
    QString m_temporary;
    bool m_written = false;
};

// What a killed write of path leaves, without a program to kill: a file at
// the name the next write of it takes, that no write holds. Empty when none
// could be made.
inline QString LeaveUnheldTemporary(const QString &path)
{
    HeldWrite write(path);
    const QString temporary = write.Temporary();
    if (temporary.isEmpty() || !write.Release() || !Leave(temporary))
        return {};
    return temporary;
}

} // namespace slate::test
