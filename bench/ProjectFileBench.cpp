// Opening and saving a project of 72 screens and 432 open layers in the whole
// program (BuildProgram, shown, logged in), each beside its baseline in the
// same run: the open (Open Project: read and parse on the job queue, every
// section applied to the window, the repaint) beside one read and decode of
// the same file, and the save (Save Project: captured, written and synced on
// the job queue, answered back) beside one write and fsync of the same bytes.
// The cases take turns (each once per round), so that a change of load on
// the machine hits them alike; the figures are per round: the open's ratio to
// its baseline and the save's CPU beyond its baseline. Process CPU, so the
// job queue's thread counts; wall time beside it. The program keeps its own
// memory settings (glibc's defaults): the page faults are counted beside, and
// the baselines run on the job queue's thread, as the program's read and
// write do.
//
//   ProjectFileBench [rounds [screens [open|save|both]]]   (default 15
//                    rounds, 72 screens; open or save alone, for a profiler)
//
// QT_QPA_PLATFORM picks the platform of one run. Unset, the bench runs
// itself four times: on xcb, as operators run the program, under an Xvfb of
// its own, then offscreen; on each the opens alone, then opens and saves
// taking turns.
#include "QuietLink.h"
#include "device/AppServices.h"
#include "device/files/IniDoc.h"
#include "device/files/ProjectReader.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/ScreenInfo.h"
#include "layers/LayerProjectSection.h"
#include "platform/ProgramFolder.h"
#include "program/ProgramBuild.h"
#include "projects/MainWindowProjects.h"
#include "projects/ScreenTypeSection.h"
#include "shell/COrrin_SlateApp.h"
#include "shell/MessageBoxes.h"
#include "shell/menu/MainMenu.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/ScreenProjectSections.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>

using namespace slate;

namespace {

constexpr int kLayersPerScreen = 6; // 72 screens: every one of the 432 layers open

double clockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Page faults cost more than the work itself on some virtual machines:
// counted beside the figures.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "ProjectFileBench: %s\n", what);
        std::exit(1);
    }
}

// A wall as an operator's program saves it: `screens` screens of 1920 x 1080
// in rows of twelve, each on an output of its own, and six layer windows on
// each screen (as many as there are layers) in the same-size layout.
QByteArray WallFileBytes(int screens)
{
    OutputTable outputs;
    outputs.AllocOutputTable(screens);
    for (int i = 0; i < screens; ++i) {
        const PortId port = PortId(0x0200 + i);
        outputs.SetOutputPortInfo(_PORT_INFO{port, std::uint32_t(i), std::uint32_t(screens), QString()});
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), port);
        screen.name = DefaultScreenName(i + 1);
        screen.mosaicLeft = (i % 12) * 1920;
        screen.mosaicTop = (i / 12) * 1080;
        outputs.at(i)->screen = screen;
    }
    LayerTable layers;
    layers.InitLayers();
    for (_LAYER_INFO &layer : layers.records()) {
        const int screen = layer.id / kLayersPerScreen;
        if (screen >= screens)
            continue;
        const int place = layer.id % kLayersPerScreen;
        layer.onOff = 1;
        layer.HS = (screen % 12) * 1920 + (place % 3) * 640;
        layer.VS = (screen / 12) * 1080 + (place / 3) * 540;
        layer.HACTIVE = 640;
        layer.VACTIVE = 540;
    }
    IniDoc doc;
    doc.SetValue(QStringLiteral("ScreenType"), QStringLiteral("Type"), ScreenTypeSection::TypeText(0));
    SaveOutputPortsToProject(&doc, outputs);
    SaveScreensToProject(&doc, outputs);
    SaveLayersToProject(&doc, layers.records());
    return doc.Utf16LeWithMark();
}

// Runs the event loop until `signal` of `sender` fires, then what it left
// queued (the repaint among it).
template <typename Sender, typename Signal>
void waitFor(const Sender *sender, Signal signal, const std::function<void()> &start)
{
    QEventLoop loop;
    const QMetaObject::Connection c = QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); });
    start();
    loop.exec();
    QObject::disconnect(c);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct Figures {
    std::string name;
    std::string unit;
    std::vector<double> values;

    void print()
    {
        std::sort(values.begin(), values.end());
        std::printf("%-52s %9.3f %9.3f %9.3f %s\n", name.c_str(), values.front(), values[values.size() / 2],
                    values.back(), unit.c_str());
    }
};

std::string LoadNow()
{
    double load[3] = {};
    if (getloadavg(load, 3) != 3)
        return "load unknown";
    char text[64];
    std::snprintf(text, sizeof text, "load %.1f %.1f %.1f", load[0], load[1], load[2]);
    return text;
}

// Runs this program once per platform and mode, each run's table passed on:
// xcb under an Xvfb of its own (its display found by -displayfd, so runs
// side by side never collide), then offscreen. 1 when a run fails.
int RunEveryPlatform(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("15");
    const QString screens = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("72");
    QProcess xvfb;
    xvfb.setStandardErrorFile(QProcess::nullDevice());
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1920x1200x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QString display;
    while (display.isEmpty() && xvfb.waitForReadyRead(10000))
        if (xvfb.canReadLine())
            display = QString::fromLatin1(xvfb.readLine()).trimmed();
    int failed = 0;
    const auto runOn = [&](const char *platform, const char *mode, const char *what) {
        std::printf("\n== %s, %s (%s)\n", platform, what, LoadNow().c_str());
        std::fflush(stdout);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(self, {rounds, screens, QString::fromLatin1(mode)});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failed;
    };
    if (display.isEmpty()) {
        std::printf("== xcb: no Xvfb could be started\n");
        ++failed;
    } else {
        runOn("xcb", "open", "opens alone");
        runOn("xcb", "both", "opens and saves taking turns");
    }
    runOn("offscreen", "open", "opens alone");
    runOn("offscreen", "both", "opens and saves taking turns");
    xvfb.terminate();
    xvfb.waitForFinished();
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return RunEveryPlatform(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    const int screens = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 72) : 72;
    const std::string only = argc > 3 && std::strcmp(argv[3], "both") != 0 ? argv[3] : "";
    const std::string loadBefore = LoadNow();
    QApplication app(argc, argv);

    QTemporaryDir folder;
    platform::setProgramFolder(folder.path() + QLatin1Char('/'));
    int messages = 0;
    SetMessageResponder([&messages](const MessageRequest &request) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return QMessageBox::Ok;
    });
    const QString seed = folder.filePath(QStringLiteral("seed.pro"));
    const QString wall = folder.filePath(QStringLiteral("wall.pro"));
    const QString copy = folder.filePath(QStringLiteral("copy.pro"));
    require(TextFile::WriteBytes(seed, WallFileBytes(screens)), "the wall file could not be written");
    COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates));

    const LinkSettings quiet = bench::QuietLink();
    AppServices services(quiet);
    BuiltProgram program = BuildProgram(services, [](COrrin_SlateDlg &window) {
        window.SetLoginPrompt([] { return true; }); // the operator has logged in
    });
    COrrin_SlateDlg &window = *program.window;
    window.show();
    require(window.EnsureLogin(), "no login");
    QCoreApplication::processEvents();
    ProjectSession &session = program.projects->Session();
    ProjectCommandHooks &hooks = program.projects->Commands().Hooks();
    QString chosen;
    hooks.chooseOpenFile = [&chosen] { return chosen; };
    hooks.chooseSaveFile = [&chosen] { return chosen; };
    const auto open = [&](const QString &path) {
        chosen = path;
        waitFor(&session, &ProjectSession::loadFinished, [&window] { window.Menu().Trigger(MainMenu::kOpenProject); });
    };
    const auto save = [&](const QString &path) {
        chosen = path;
        waitFor(&session, &ProjectSession::saveFinished, [&window] { window.Menu().Trigger(MainMenu::kSaveProject); });
    };
    // The seed opened and saved again by the program: the file holds what
    // the program writes of every section.
    open(seed);
    require(TextFile::WriteBytes(wall, QByteArray("\xFF\xFE", 2)), "the project file could not be made");
    save(wall);
    open(wall);
    CPaintDlg *canvas = window.WorkArea() ? window.WorkArea()->PaintDlg() : nullptr;
    require(canvas != nullptr, "no work area");
    int screenItems = 0;
    int layerItems = 0;
    for (const auto &cell : canvas->canvas().model().items()) {
        screenItems += cell->isScreen();
        layerItems += cell->isLayer();
    }
    require(screenItems == screens && layerItems == screens * kLayersPerScreen, "the wall did not load whole");
    require(messages == 0, "the load or save told the operator something");
    QFile saved(wall);
    require(saved.open(QIODevice::ReadOnly), "the saved file cannot be read");
    const QByteArray bytes = saved.readAll();
    saved.close();

    // The job queue's thread, which reads and writes the project files.
    clockid_t jobClock{};
    services.jobs().Post([&jobClock] { pthread_getcpuclockid(pthread_self(), &jobClock); });
    // The baselines run where the program reads and writes the file, on the
    // job queue's thread: its heap, not the window thread's, is the one the
    // program's read finds already mapped.
    const auto onJobQueue = [&services](const std::function<void()> &work) {
        services.jobs().Post(work);
        services.jobs().Drain();
    };
    services.jobs().Drain();
    clockid_t windowClock{};
    pthread_getcpuclockid(pthread_self(), &windowClock);
    // CPU of the window thread and the job queue's (the program's work on
    // the file), of the whole process (its other threads too), and wall time.
    struct Span {
        double program = 0, process = 0, wall = 0, faults = 0, jobs = 0;
    };
    const auto measure = [&](const std::function<void()> &run) {
        const double jobs = clockMs(jobClock);
        const double program = clockMs(windowClock) + jobs;
        const double process = clockMs(CLOCK_PROCESS_CPUTIME_ID);
        const double wallStart = wallMs();
        const long faults = minorFaults();
        run();
        const double jobsAfter = clockMs(jobClock);
        return Span{clockMs(windowClock) + jobsAfter - program, clockMs(CLOCK_PROCESS_CPUTIME_ID) - process,
                    wallMs() - wallStart, double(minorFaults() - faults), jobsAfter - jobs};
    };

    Figures openRatio{"open / read + decode, CPU", "x", {}};
    Figures openProcessRatio{"open / read + decode, process CPU", "x", {}};
    Figures openWallRatio{"open / read + decode, wall", "x", {}};
    Figures openMs{"  open, CPU", "ms", {}};
    Figures openJobsMs{"    of which the job queue (read, parse)", "ms", {}};
    Figures openWindowMs{"    of which the window thread", "ms", {}};
    Figures readMs{"  read + decode of the same file, CPU", "ms", {}};
    Figures openFaults{"  open, page faults", "", {}};
    Figures readFaults{"  read + decode, page faults", "", {}};
    Figures saveBeyond{"save CPU beyond write + fsync", "ms", {}};
    Figures saveProcessBeyond{"save process CPU beyond write + fsync", "ms", {}};
    Figures saveMs{"  save, CPU", "ms", {}};
    Figures writeMs{"  write + fsync of the same bytes, CPU", "ms", {}};
    Figures saveWall{"  save, wall", "ms", {}};
    Figures writeWall{"  write + fsync of the same bytes, wall", "ms", {}};
    Figures saveFaults{"  save, page faults", "", {}};
    Figures writeFaults{"  write + fsync, page faults", "", {}};
    const bool opens = only.empty() || only == "open";
    const bool saves = only.empty() || only == "save";
    for (int r = -1; r < rounds; ++r) { // round -1 warms
        const bool kept = r >= 0;
        if (opens) {
            const Span read = measure([&] {
                onJobQueue([&] { require(ReadProjectText(wall).has_value(), "the file cannot be read"); });
            });
            const Span opened = measure([&] { open(wall); });
            if (kept) {
                openRatio.values.push_back(opened.program / read.program);
                openProcessRatio.values.push_back(opened.process / read.process);
                openWallRatio.values.push_back(opened.wall / read.wall);
                openMs.values.push_back(opened.program);
                openJobsMs.values.push_back(opened.jobs);
                openWindowMs.values.push_back(opened.program - opened.jobs);
                readMs.values.push_back(read.program);
                openFaults.values.push_back(opened.faults);
                readFaults.values.push_back(read.faults);
            }
        }
        if (saves) {
            const Span write = measure([&] {
                onJobQueue([&] { require(TextFile::WriteBytes(copy, bytes), "the copy cannot be written"); });
            });
            const Span saved = measure([&] { save(wall); });
            if (kept) {
                saveBeyond.values.push_back(saved.program - write.program);
                saveProcessBeyond.values.push_back(saved.process - write.process);
                saveMs.values.push_back(saved.program);
                writeMs.values.push_back(write.program);
                saveWall.values.push_back(saved.wall);
                writeWall.values.push_back(write.wall);
                saveFaults.values.push_back(saved.faults);
                writeFaults.values.push_back(write.faults);
            }
        }
    }
    require(messages == 0, "the load or save told the operator something");

    std::printf("%-52s %9s %9s %9s   (%d interleaved rounds, per-round figures)\n", "case", "min", "median", "max",
                rounds);
    if (opens)
        for (Figures *f : {&openRatio, &openProcessRatio, &openWallRatio, &openMs, &openJobsMs, &openWindowMs, &readMs, &openFaults, &readFaults})
            f->print();
    if (saves)
        for (Figures *f : {&saveBeyond, &saveProcessBeyond, &saveMs, &writeMs, &saveWall, &writeWall, &saveFaults, &writeFaults})
            f->print();
    std::printf("wall of %d screens and %d layers, file %lld bytes, platform %s, %s before, %s after\n", screens,
                screens * kLayersPerScreen, qint64(bytes.size()), qPrintable(QGuiApplication::platformName()),
                loadBefore.c_str(), LoadNow().c_str());
    window.SetLoginPrompt([] { return true; });
    window.OnClose();
    program.window.reset();
    services.Stop();
    SetMessageResponder({});
    return 0;
}
