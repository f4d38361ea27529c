// Hostile project files, each generated here and loaded through the project
// session in a child process of its own: the CPU time, the child's peak
// memory beside the file's size and beside the same child before the load,
// what the load wrote to the log and how many messages the operator got. The
// child is the whole program (BuildProgram), offscreen unless QT_QPA_PLATFORM
// says otherwise.
//
//   HostileProjectBench [folder [part of a case's name]]
//       folder: default a temporary folder; the files are up to 64 MiB each,
//       and one sparse 1 GiB. With a name, only the cases whose names hold it.
#include "QuietLink.h"
#include "device/AppServices.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "projects/MainWindowProjects.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace slate;

namespace {

constexpr qint64 kLimit = 64 * 1024 * 1024;

// Writes lines made by `line(i)` until the next one would pass the limit.
bool writeLines(const QString &path, qint64 count, const std::function<QByteArray(qint64)> &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 i = 0; i < count; ++i) {
        const QByteArray next = line(i);
        if (written + chunk.size() + next.size() > kLimit)
            break;
        chunk += next;
        if (chunk.size() > (1 << 20)) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return true;
}

// One section and one entry line of `chars` characters in all, no "=" in
// it, in pieces of a million.
bool writeLongLine(const QString &path, qint64 chars)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("[LAYER-0]\n") < 0)
        return false;
    constexpr qint64 kPiece = 1000000;
    const QByteArray piece(kPiece, 'x');
    for (qint64 left = chars; left > 0; left -= kPiece) {
        if (file.write(piece.constData(), std::min(left, kPiece)) < 0)
            return false;
    }
    return file.write("\nLAYERID=0\n") >= 0;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The bytes of the files under a folder (the command log among them).
qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The child: the whole program (BuildProgram, logged in) opens the file
// through its project session, as Open Project does once the file is chosen
// (a FIFO included, which the command itself would refuse), then the figures
// on stdout. What the load wrote to the
// log is the growth of the command log's folder.
int loadInChild(const QString &path)
{
    int argc = 1;
    char name[] = "HostileProjectBench";
    char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    platform::setProgramFolder(folder.path() + QLatin1Char('/'));
    int messages = 0;
    SetMessageResponder([&messages](const MessageRequest &) {
        ++messages;
        return QMessageBox::Ok;
    });
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
    const LinkSettings quiet = bench::QuietLink();
    AppServices services(quiet);
    BuiltProgram program = BuildProgram(services, [](COrrin_SlateDlg &window) {
        window.SetLoginPrompt([] { return true; });
    });
    COrrin_SlateDlg &window = *program.window;
    window.EnsureLogin();
    QCoreApplication::processEvents();
    ProjectSession &session = program.projects->Session();
    bool opened = false;
    QObject::connect(&session, &ProjectSession::loadFinished, &app, [&](const QString &loaded, bool ok) {
        if (loaded != path)
            return;
        opened = ok;
        app.quit();
    });
    const qint64 logBefore = folderBytes(folder.path());
    const long before = peakKb();
    const double start = cpuSeconds();
    session.LoadProject(path, QStringLiteral("Opening the file..."));
    app.exec();
    std::printf("%d %.2f %ld %ld %lld %d\n", opened ? 1 : 0, cpuSeconds() - start, before, peakKb(),
                folderBytes(folder.path()) - logBefore, messages);
    std::fflush(stdout);
    // The figures are out; the close (a save over the file) is not measured.
    folder.remove();
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--child")
        return loadInChild(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    struct Case {
        const char *name;
        QString file;
        std::function<bool(const QString &)> make;
    };
    const Case cases[] = {
        {"16 M repeated sections", "repeated.pro",
         [](const QString &p) { return writeLines(p, 16 << 20, [](qint64) { return QByteArray("[A]\n"); }); }},
        {"2.6 M out-of-range layer sections", "layers.pro",
         [](const QString &p) {
             return writeLines(p, 2600000, [](qint64 i) { return "[LAYER-" + QByteArray::number(1000 + i) + "]\nLAYERID=1\n"; });
         }},
        {"6.5 M distinct names (as many as 64 MiB hold)", "names.pro",
         [](const QString &p) { return writeLines(p, 6500000, [](qint64 i) { return "[N" + QByteArray::number(i) + "]\n"; }); }},
        {"1 GiB file (sparse)", "huge.pro",
         [](const QString &p) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30);
         }},
        {"one line of 1 M characters", "line1.pro", [](const QString &p) { return writeLongLine(p, 1000000); }},
        {"one line of 4 M characters", "line4.pro", [](const QString &p) { return writeLongLine(p, 4000000); }},
        {"one line of 16 M characters", "line16.pro", [](const QString &p) { return writeLongLine(p, 16000000); }},
        {"one line of 60 M characters", "line60.pro", [](const QString &p) { return writeLongLine(p, 60000000); }},
        {"a FIFO nobody writes to", "fifo.pro",
         [](const QString &p) { return mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
    };
    std::printf("%-46s %10s %8s %9s %9s %8s %5s %s\n", "case", "file MB", "CPU s", "RSS0 MB", "peak MB", "log B",
                "msgs", "read");
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QString::fromUtf8(c.name).contains(only))
            continue;
        const QString path = folder + QLatin1Char('/') + c.file;
        QFile::remove(path);
        if (!c.make(path)) {
            std::printf("%-46s could not be made\n", c.name);
            continue;
        }
        struct stat st {};
        lstat(QFile::encodeName(path).constData(), &st);
        const double fileMb = S_ISREG(st.st_mode) ? double(st.st_size) / (1 << 20) : 0;
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            execl("/proc/self/exe", argv[0], "--child", QFile::encodeName(path).constData(), nullptr);
            _exit(127);
        }
        close(pipeFds[1]);
        char out[256] = {};
        const ssize_t got = read(pipeFds[0], out, sizeof out - 1);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        int opened = 0, messages = 0;
        double cpu = 0;
        long before = 0, peak = 0;
        long long logBytes = 0;
        if (got <= 0 || std::sscanf(out, "%d %lf %ld %ld %lld %d", &opened, &cpu, &before, &peak, &logBytes, &messages) != 6) {
            std::printf("%-46s the child failed (status %d)\n", c.name, status);
            continue;
        }
        std::printf("%-46s %10.1f %8.2f %9.1f %9.1f %8lld %5d %s\n", c.name, fileMb, cpu, before / 1024.0,
                    peak / 1024.0, logBytes, messages, opened ? "yes" : "no");
        QFile::remove(path);
    }
    return 0;
}
