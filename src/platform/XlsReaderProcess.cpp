// freexl kept out of the program's process: the reader is started for each
// file, under limits set in the child before it runs.
#include "platform/XlsReaderProcess.h"

#include "platform/Guarded.h"
#include "platform/ProgramFolder.h"
#include "platform/XlsCellStream.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <sys/resource.h>

namespace slate::platform {

namespace {

Guarded<QString> g_readerProgram;

WorkbookRead ReaderRefused(WorkbookError error)
{
    WorkbookRead result;
    result.error = error;
    return result;
}

void EndReader(QProcess &reader)
{
    reader.kill();
    reader.waitForFinished(-1);
}

} // namespace

QString XlsReaderProgram()
{
    const QString chosen = g_readerProgram.with([](QString &program) { return program; });
    return chosen.isEmpty() ? executableFolder() + QStringLiteral("orrin-slate-xls") : chosen;
}

void setXlsReaderProgram(const QString &program)
{
    g_readerProgram.set(program);
}

WorkbookRead ReadXlsInReaderProcess(const QString &path, const WorkbookLimits &limits)
{
    const QString program = XlsReaderProgram();
    if (program.isEmpty() || !program.startsWith(QLatin1Char('/')))
        return ReaderRefused(WorkbookError::ReaderUnavailable);
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({path, QString::number(limits.maxRows), QString::number(limits.maxColumns)});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    const rlim_t memory = rlim_t(limits.xlsReaderMemoryBytes);
    const rlim_t seconds = rlim_t(limits.xlsReaderMilliseconds / 1000 + 1);
    // Runs in the child between its fork and the reader's start: only calls
    // that are safe there.
    reader.setChildProcessModifier([memory, seconds] {
        const rlimit space{memory, memory};
        const rlimit cpu{seconds, seconds};
        const rlimit core{0, 0}; // a crash on a damaged file leaves no core behind
        setrlimit(RLIMIT_AS, &space);
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &core);
    });
    const QDeadlineTimer deadline(limits.xlsReaderMilliseconds);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(int(deadline.remainingTime()))) {
        const bool started = reader.state() != QProcess::NotRunning;
        if (started)
            EndReader(reader);
        return ReaderRefused(started ? WorkbookError::NotAWorkbook : WorkbookError::ReaderUnavailable);
    }
    const qint64 most = XlsCellStreamLimit(limits);
    QByteArray output;
    for (;;) {
        output += reader.readAllStandardOutput();
        if (output.size() > most) {
            EndReader(reader);
            return ReaderRefused(WorkbookError::TooLarge);
        }
        if (reader.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            EndReader(reader);
            return ReaderRefused(WorkbookError::NotAWorkbook);
        }
        // False also when its output closed before it ended: then its end is waited for.
        if (!reader.waitForReadyRead(int(deadline.remainingTime())) && reader.state() != QProcess::NotRunning)
            reader.waitForFinished(int(deadline.remainingTime()));
    }
    output += reader.readAllStandardOutput();
    if (output.size() > most)
        return ReaderRefused(WorkbookError::TooLarge);
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return ReaderRefused(WorkbookError::NotAWorkbook);
    return ParseXlsCellStream(output, limits);
}

} // namespace slate::platform
