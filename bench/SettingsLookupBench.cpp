// Settings and language lookups, a language relabel of the main window, a
// settings write beside a few files and beside 2,000, and the settings' part
// of start-up with a large Info.ini beside one read, decode and line split of
// it, on the files the program installs in a fresh program folder; the peak
// memory of a start-up with a large Info.ini, and of one with a single line
// as long and a setting written after it. The cases run in turns (every case once per round, the large file's
// two in rounds of their own) so that a change of load on the machine hits
// them alike; each round starts a new turn of the event loop, so a lookup
// pays for looking at the file as in the program. Prints min/median/max of
// each over the rounds.
//
//   SettingsLookupBench [rounds [big-MB [filter]]]   (default 10 rounds, 60 MB;
//                                                   filter: cases whose name holds it)
#include "device/AppServices.h"
#include "device/files/LanguageFile.h"
#include "device/files/ProfileCache.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace slate;

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's peak resident memory from here on starts at what it holds now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The process's peak resident memory in MB (VmHWM).
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void setFolder(const QString &folder)
{
    platform::setProgramFolder(folder + QLatin1Char('/'));
}

// A settings file as an operator's might grow: the usual sections first, then
// `megabytes` of sections of 40 keys (as bench/window_figures.py writes it).
void writeBigSettings(const QString &path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray block = "[Setting]\r\nLanguage=English\r\n[NetWork]\r\nIP=127.0.0.2\r\n";
    // Written a section at a time, so that the peak memory is the start-up's.
    for (int n = 0; file.size() < qint64(megabytes) * 1024 * 1024; ++n) {
        block += "[Pad" + QByteArray::number(n) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            block += "Key" + QByteArray::number(k) + "=value of a padding key " + QByteArray::number(k) + "\r\n";
        if (file.write(block) != block.size())
            std::abort();
        block.clear();
    }
}

struct Case {
    std::string name;
    std::string unit;
    int repeat; // runs per round; the figure is per run
    std::function<void()> run;
    std::vector<double> figures;
    // The large file's cases take their rounds after the others: what they
    // allocate and free would otherwise slow the small cases that follow.
    bool largeFile = false;
};

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
    const int bigMb = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const std::string filter = argc > 3 ? argv[3] : "";
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir small;
    QTemporaryDir big;
    setFolder(big.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates)); // installs the defaults
    writeBigSettings(big.filePath(QStringLiteral("Info.ini")), bigMb);
    setFolder(small.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString infoIni = InfoIniPath();
    if (!Settings().WriteNetworkIp(QStringLiteral("127.0.0.2")))
        std::abort(); // nothing to measure without the settings
    LinkSettings quiet;
    quiet.commandPort = 0;
    quiet.searchPort = 0;
    quiet.broadcastAddress = QStringLiteral("127.0.0.1");
    AppServices services(quiet);
    const BuiltProgram program = BuildProgram(services);
    COrrin_SlateDlg &window = *program.window;
    const QByteArray infoIniName = QFile::encodeName(infoIni);
    const QString bigIni = big.filePath(QStringLiteral("Info.ini"));

    // A settings file beside 2,000 others: a write must not cost more for them.
    QTemporaryDir crowded;
    for (int n = 0; n < 2000; ++n) {
        QFile other(crowded.filePath(QStringLiteral("Hall %1.pro").arg(n)));
        if (!other.open(QIODevice::WriteOnly))
            std::abort();
    }
    const SettingsFile fewBeside(infoIni);
    const SettingsFile manyBeside(crowded.filePath(QStringLiteral("Info.ini")));
    const auto beside = [](const QString &file) {
        return std::to_string(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    };

    constexpr int kLookups = 100000;
    constexpr int kRelabels = 50;
    constexpr int kWrites = 20;
    std::vector<Case> cases;
    cases.push_back({"settings lookup", "us", kLookups, [] {
                         if (Settings().NetworkIp().isEmpty())
                             std::abort();
                     }, {}});
    cases.push_back({"  stat() of the settings file", "us", kLookups, [&infoIniName] {
                         struct stat st {};
                         if (::stat(infoIniName.constData(), &st) != 0)
                             std::abort();
                     }, {}});
    cases.push_back({"current language", "us", kLookups, [] {
                         if (GetCurLanguage().isEmpty())
                             std::abort();
                     }, {}});
    cases.push_back({"language text lookup", "us", kLookups, [] {
                         if (LangControlText(1001).isEmpty())
                             std::abort();
                     }, {}});
    cases.push_back({"relabel of the main window", "ms", kRelabels, [&window] { window.ApplyLanguageTexts(); }, {}});
    int writes = 0;
    for (const SettingsFile *file : {&fewBeside, &manyBeside})
        cases.push_back({"settings write, " + beside(file->path()) + " files beside", "ms", kWrites, [file, &writes] {
                             if (!file->Write(QStringLiteral("Bench"), QStringLiteral("n"), QString::number(++writes)))
                                 std::abort();
                         }, {}});
    // What start-up does with the settings, a lookup that finds no section
    // (which looks through the whole file) included.
    Case startUp{"settings start-up, " + std::to_string(bigMb) + " MB Info.ini", "ms", 1, [&] {
                         ForgetCachedProfile(bigIni);
                         setFolder(big.path());
                         COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
                         if (COrrin_SlateApp::ReadLinkSettings().commandPort == 0
                             || Settings().NetworkIp() != QLatin1String("127.0.0.2")
                             || !Settings().Read(u"NoSuchSection", u"k").isEmpty())
                             std::abort();
                         setFolder(small.path());
                         SetInfoIniPath(infoIni);
                     }, {}};
    Case readDecodeSplit{"  one read, decode and line split of it", "ms", 1, [&bigIni] {
                                   const auto decoded = TextFile::Read(bigIni);
                                   if (!decoded || SplitTextLines(decoded->text).isEmpty())
                                       std::abort();
                               }, {}};
    startUp.largeFile = readDecodeSplit.largeFile = true;
    cases.push_back(startUp);
    cases.push_back(readDecodeSplit);

    resetPeak();
    const double peakBefore = peakMb();
    startUp.run(); // the first start-up with the large file, for its peak
    const double peakGrowth = peakMb() - peakBefore;
    // The first start-up with one line as long: set aside, told.
    QTemporaryDir oneLine;
    setFolder(oneLine.path());
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates)); // installs the defaults
    {
        QFile file(oneLine.filePath(QStringLiteral("Info.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write("[Setting]\r\nLanguage=English\r\nJunk=") < 0
            || file.write(QByteArray(qsizetype(bigMb) * 1024 * 1024, 'x')) < 0 || file.write("\r\n") < 0)
            std::abort();
    }
    int told = 0;
    SetMessageResponder([&told](const MessageRequest &) {
        ++told;
        return QMessageBox::Ok;
    });
    resetPeak();
    const double oneLineBefore = peakMb();
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool written = Settings().WriteNetworkIp(QStringLiteral("127.0.0.2"));
    const double oneLineGrowth = peakMb() - oneLineBefore;
    if (!written || Settings().Language() != QLatin1String("English"))
        std::abort();
    SetMessageResponder({});
    setFolder(small.path());
    SetInfoIniPath(infoIni);
    if (!filter.empty())
        std::erase_if(cases, [&filter](const Case &c) { return c.name.find(filter) == std::string::npos; });
    for (Case &c : cases)
        c.run(); // warm
    for (const bool largeFile : {false, true}) {
        for (int r = 0; r < rounds; ++r) {
            for (Case &c : cases) {
                if (c.largeFile != largeFile)
                    continue;
                QCoreApplication::processEvents(); // a new turn: the first lookup looks at the file
                const double start = threadCpuMs();
                for (int i = 0; i < c.repeat; ++i)
                    c.run();
                const double ms = (threadCpuMs() - start) / c.repeat;
                c.figures.push_back(c.unit == "us" ? ms * 1000.0 : ms);
            }
        }
    }
    std::printf("%-44s %9s %9s %9s   (thread CPU, %d interleaved rounds)\n", "case", "min", "median", "max", rounds);
    for (Case &c : cases) {
        std::sort(c.figures.begin(), c.figures.end());
        std::printf("%-44s %9.3f %9.3f %9.3f %s\n", c.name.c_str(), c.figures.front(),
                    c.figures[c.figures.size() / 2], c.figures.back(), c.unit.c_str());
    }
    const auto median = [&cases](const std::string &name) {
        const auto found = std::find_if(cases.begin(), cases.end(), [&name](const Case &c) { return c.name == name; });
        return found == cases.end() ? 0.0 : found->figures[found->figures.size() / 2];
    };
    if (median(readDecodeSplit.name) > 0)
        std::printf("start-up / read-decode-split (medians): %.2f x\n",
                    median(startUp.name) / median(readDecodeSplit.name));
    std::printf("peak memory growth over the first start-up with the large file: %.0f MB (file %d MB)\n", peakGrowth,
                bigMb);
    std::printf("peak memory growth over the first start-up with one line of %d MB and a setting written: %.0f MB "
                "(%s)\n",
                bigMb, oneLineGrowth, told == 1 ? "told" : "not told");
    return 0;
}
