// The program's end: File > Exit ends the event loop whatever windows are
// open, and SIGTERM (the desktop session's end) takes the same orderly way
// out without the question, in the real program run as a process of its own;
// what the run set of Qt's for itself is given back.
#include "ShellFixture.h"

#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "platform/TerminationSignal.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectSession.h"
#include "projects/ProjectTexts.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "support/ReadOnlyFolder.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyle>
#include <QStyleFactory>
#include <QThreadPool>
#include <QTimer>

#include <csignal>
#include <future>
#include <optional>

#include <unistd.h>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;

namespace {

// Everything the command logs of a program folder hold.
QString CommandLogText(const QString &folder)
{
    QString text;
    QDirIterator logs(folder + "/command_log", QDir::Files);
    while (logs.hasNext()) {
        QFile file(logs.next());
        if (file.open(QIODevice::ReadOnly))
            text += QStringDecoder(QStringDecoder::Utf16LE).decode(file.readAll());
    }
    return text;
}

// The files of a folder and its subfolders, named relative to it.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A project file's bytes as the program writes them: UTF-16LE with the mark.
QByteArray ProjectBytes(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ProgramExitTest : ShellFixture {
    QString previousStyle = QApplication::style()->name();

    void TearDown() override
    {
        ShellFixture::TearDown();
        // The program sets its own style; the tests after this one keep theirs.
        QApplication::setStyle(QStyleFactory::create(previousStyle));
    }

    // The settings the program starts with: no search of a real network.
    void writeSettings(const QString &extra = {})
    {
        ASSERT_TRUE(WriteBytes(path("Info.ini"), ("[NetWork]\nBroadcast=127.0.0.1\n" + extra).toUtf8()));
    }

    // What a run of the program as the application runs it (InitInstance) is
    // given: `beforeBuild` on its services before the window is made, `built`
    // on the program right after, `shown` once shown.
    struct Run {
        std::function<void(AppServices &)> beforeBuild;
        std::function<void(BuiltProgram &)> built;
        std::function<void(COrrin_SlateDlg &)> shown;
    };
    struct RunEnd {
        int exitCode = -1;
        bool hung = false;
    };
    RunEnd runProgram(const Run &run)
    {
        RunEnd end;
        QTimer hangGuard; // only ends a loop that would never end
        hangGuard.setSingleShot(true);
        QObject::connect(&hangGuard, &QTimer::timeout, [&end] {
            end.hung = true;
            QCoreApplication::exit(1);
        });
        const auto makeWindow = [&run](AppServices &services) {
            if (run.beforeBuild)
                run.beforeBuild(services);
            BuiltProgram built =
                BuildProgram(services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); });
            if (run.built)
                run.built(built);
            return std::move(built.window);
        };
        const auto shown = [&](COrrin_SlateDlg &window, AppServices &) {
            hangGuard.start(60s);
            if (run.shown)
                run.shown(window);
        };
        COrrin_SlateApp app;
        end.exitCode = app.InitInstance(makeWindow, shown);
        // The turn of the loop the program ended in ends, as before a next
        // start: what a test changes in the files meanwhile is read anew.
        QCoreApplication::sendPostedEvents();
        return end;
    }

    // The session's end as the desktop sends it; the boxes asked for until now are counted.
    std::size_t boxesBeforeSignal = 0;
    void endTheSession()
    {
        boxesBeforeSignal = messages.size();
        ASSERT_EQ(::raise(SIGTERM), 0);
    }
};

// Four panels of the work area open, then File > Exit > OK: the program's
// event loop ends, with the project and its path saved.
TEST_F(ProgramExitTest, ExitWithSeveralPanelsOpenEndsTheEventLoop)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString project = path("Project/" + today + "/" + today + ".pro");
    bool hung = false;
    QString stepFailed;
    QTimer hangGuard; // only ends a loop that would never end
    hangGuard.setSingleShot(true);
    QObject::connect(&hangGuard, &QTimer::timeout, [&] {
        hung = true;
        QCoreApplication::exit(1);
    });

    const auto makeWindow = [](AppServices &services) {
        return BuildProgram(services, [](COrrin_SlateDlg &w) { w.SetLoginPrompt([] { return true; }); }).window;
    };
    // As an operator does once the program is up: panels opened from the
    // navigation bar, then File > Exit.
    const auto operate = [&](COrrin_SlateDlg &window) {
        window.EnsureLogin();
        CNavigationDlg *bar = window.NavigationBar();
        if (!test::EventuallyWithEvents([&] { return bar->isVisible(); })) {
            stepFailed = "the navigation bar never opened";
            return;
        }
        for (const PanelType panel : {kPanelLayerInfo, kPanelOutputInfo, kPanelInputInfo, kPanelLayerList}) {
            if (!test::ClickAsOperator(bar->Button(panel)) || !test::EventuallyWithEvents([&] {
                    QWidget *shown = window.WorkArea()->BuiltPanel(panel);
                    return shown && shown->isVisible();
                })) {
                stepFailed = QStringLiteral("panel %1 did not open").arg(int(panel));
                return;
            }
        }
        if (!test::ClickMenuItem(window.Menu().Bar(), window.Menu().Item(MainMenu::kExit)))
            stepFailed = "File > Exit could not be clicked";
    };
    const auto shown = [&](COrrin_SlateDlg &window, AppServices &) {
        hangGuard.start(60s);
        QTimer::singleShot(0, &window, [&operate, &window, &stepFailed] {
            operate(window);
            if (!stepFailed.isEmpty())
                QCoreApplication::exit(2);
        });
    };

    COrrin_SlateApp app;
    const int exitCode = app.InitInstance(makeWindow, shown);
    ASSERT_TRUE(stepFailed.isEmpty()) << stepFailed.toStdString();
    EXPECT_FALSE(hung);
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Exit");
    EXPECT_EQ(Settings().ProjectFilePath(), project);
    EXPECT_TRUE(QFile::exists(project));
}

// Qt's painting hands a large fill or copy to Qt's thread pool. Left to Qt,
// the threads the first paint made ended 30 s later, in the middle of the
// idle program's stretch, and the next large paint made them again: while the
// program runs they sleep until needed; after it, Qt's own expiry is back.
TEST_F(ProgramExitTest, QtPaintThreadsNeverExpireWhileTheProgramRuns)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->expiryTimeout();
    ASSERT_GE(before, 0) << "Qt's own setting lets idle threads expire";
    writeSettings();
    std::optional<int> whileIdle;
    Run run;
    run.shown = [&](COrrin_SlateDlg &window) {
        QTimer::singleShot(0, &window, [&] {
            // Once the window and its bar have painted, the program idles.
            if (QTest::qWaitFor([&] { return window.NavigationBar() && window.NavigationBar()->isVisible(); }))
                whileIdle = pool->expiryTimeout();
            window.EndWithoutAsking();
        });
    };
    const RunEnd end = runProgram(run);
    EXPECT_FALSE(end.hung);
    ASSERT_TRUE(whileIdle.has_value()) << "the window never painted";
    EXPECT_LT(*whileIdle, 0);
    EXPECT_EQ(pool->expiryTimeout(), before);
}

// The session ends (SIGTERM) where the close would ask or tell something:
// nobody is there to answer, so nothing is shown, the files stay as they
// were, the command log holds what would have been said, and the program
// ends with status 0.
TEST_F(ProgramExitTest, TheSessionsEndAsksNothingAndKeepsTheFiles)
{
    QDir().mkpath(path("shows"));
    const QByteArray intact = ProjectBytes("[ScreenType]\r\nType=LCD_SCREEN\r\n");
    const QByteArray cut = ProjectBytes("[ScreenType]\r\nType=LCD_SCREEN\r\n[SCREEN-1]\r\nSCREENID=1\r\nSCREE");
    enum class Moment { LoadEnded, Shown };
    struct Case {
        const char *name;
        QString project; // the start-up project; empty: none yet
        std::function<bool(const QString &)> make;
        Moment moment;
        bool loadHeld; // a file job that does not end holds the start-up load
        bool settingsReadOnly;
        std::function<QString(const QString &project)> logged;
    };
    const std::vector<Case> cases = {
        {"a project cut in half", path("shows/cut.pro"), [&](const QString &p) { return WriteBytes(p, cut); },
         Moment::LoadEnded, false, false, ProjectTexts::OverwriteIncompleteAtClose},
        {"a project too large to open",
         path("shows/huge.pro"),
         [](const QString &p) {
             QFile huge(p);
             return huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30); // sparse
         },
         Moment::LoadEnded, false, false, ProjectTexts::OverwriteIncompleteAtClose},
        {"a load still running", path("shows/held.pro"), [&](const QString &p) { return WriteBytes(p, intact); },
         Moment::Shown, true, false, [](const QString &p) { return ProjectTexts::SaveFailed(p); }},
        {"settings not writable", QString(), nullptr, Moment::Shown, false, true,
         [](const QString &) { return SettingsNotSavedText(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.make) {
            ASSERT_TRUE(c.make(c.project));
        }
        writeSettings(c.project.isEmpty() ? QString() : "[Project]\nFilePath=" + c.project + "\n");
        const qint64 projectSize = c.project.isEmpty() ? -1 : QFileInfo(c.project).size();
        const QByteArray projectBefore = projectSize >= 0 && projectSize < (1 << 20) ? ReadBytes(c.project) : QByteArray();
        QByteArray settingsBefore;
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        bool releasedOnce = false;
        const auto releaseHeld = [&] {
            if (!std::exchange(releasedOnce, true))
                release.set_value();
        };
        std::unique_ptr<ReadOnlyFolder> readOnly;
        const qsizetype logBefore = CommandLogText(folder.path()).size();

        Run run;
        if (c.loadHeld)
            run.beforeBuild = [released](AppServices &services) {
                ASSERT_TRUE(services.jobs().Post([released] { released.wait(); }));
            };
        run.built = [&](BuiltProgram &built) {
            // The held job goes once the window is closed, not before.
            QObject::connect(built.window.get(), &COrrin_SlateDlg::closed, built.window.get(), releaseHeld);
            if (c.moment == Moment::LoadEnded)
                QObject::connect(&built.projects->Session(), &ProjectSession::loadFinished, built.window.get(),
                                 [this] { endTheSession(); }, Qt::SingleShotConnection);
        };
        run.shown = [&](COrrin_SlateDlg &) {
            if (c.settingsReadOnly) {
                settingsBefore = ReadBytes(path("Info.ini"));
                readOnly = std::make_unique<ReadOnlyFolder>(folder.path());
            }
            if (c.moment == Moment::Shown)
                endTheSession();
        };
        const RunEnd end = runProgram(run);
        readOnly.reset();
        releaseHeld();

        EXPECT_FALSE(end.hung);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(messages.size(), boxesBeforeSignal)
            << (messages.empty() ? std::string() : messages.back().text.toStdString());
        const QString log = CommandLogText(folder.path()).mid(logBefore);
        EXPECT_TRUE(log.contains(c.logged(c.project).simplified())) << log.toStdString();
        EXPECT_TRUE(log.contains("Exit System .")) << log.toStdString();
        if (!c.project.isEmpty()) {
            EXPECT_EQ(QFileInfo(c.project).size(), projectSize);
            if (!projectBefore.isEmpty()) {
                EXPECT_EQ(ReadBytes(c.project), projectBefore);
            }
        }
        if (c.settingsReadOnly) {
            EXPECT_EQ(ReadBytes(path("Info.ini")), settingsBefore);
        }
        messages.clear();
        boxesBeforeSignal = 0;
    }
}

// The session ends while the Exit question is open: the close goes on at
// once, and the answer that comes after it neither asks again nor ends the
// window a second time; the program ends once, in order.
TEST_F(ProgramExitTest, TheSessionsEndUnderTheExitQuestionEndsTheProgramOnce)
{
    enum class Way { Menu, CloseBox };
    struct Case {
        const char *name;
        Way way;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {{"File > Exit, then OK", Way::Menu, QMessageBox::Ok},
                          {"the close box, then Cancel", Way::CloseBox, QMessageBox::Cancel}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings();
        int saves = 0;
        bool closed = false;
        QString stepFailed;
        SetMessageResponder([&](const MessageRequest &request) {
            messages.push_back(request);
            if (request.text != MainWindowTexts::Exit())
                return QMessageBox::Ok;
            // The question's own event loop runs while it is shown: the
            // signal's call comes in there.
            endTheSession();
            if (!test::EventuallyWithEvents([&closed] { return closed; }))
                stepFailed = "the signal did not end the window under the question";
            return c.answer;
        });
        Run run;
        run.built = [&](BuiltProgram &built) {
            QObject::connect(built.window.get(), &COrrin_SlateDlg::saveProjectRequested, [&saves] { ++saves; });
            QObject::connect(built.window.get(), &COrrin_SlateDlg::closed, [&closed] { closed = true; });
        };
        run.shown = [&](COrrin_SlateDlg &window) {
            QTimer::singleShot(0, &window, [&c, &window, &stepFailed] {
                // As the operator first sees it: a click before may meet the bar's show.
                if (!test::EventuallyWithEvents([&window] { return window.NavigationBar()->isVisible(); }))
                    stepFailed = "the navigation bar never opened";
                else if (c.way == Way::CloseBox)
                    window.close();
                else if (!test::ClickMenuItem(window.Menu().Bar(), window.Menu().Item(MainMenu::kExit)))
                    stepFailed = "File > Exit could not be clicked";
                if (!stepFailed.isEmpty())
                    QCoreApplication::exit(2);
            });
        };
        const qsizetype logBefore = CommandLogText(folder.path()).size();
        const RunEnd end = runProgram(run);
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            return QMessageBox::Ok;
        });

        ASSERT_TRUE(stepFailed.isEmpty()) << stepFailed.toStdString();
        EXPECT_FALSE(end.hung);
        EXPECT_EQ(end.exitCode, 0);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.size(), 1u) << messages.back().text.toStdString(); // the question only
        EXPECT_EQ(saves, 1);
        const QString log = CommandLogText(folder.path()).mid(logBefore);
        qsizetype at = 0;
        for (const char *entry : {"ResetAll", "CloseSocket", "FREE CIOCP", "FREE MiddleHandler", "Exit System ."}) {
            const qsizetype next = log.indexOf(entry, at);
            EXPECT_GE(next, at) << entry;
            at = next;
        }
        EXPECT_EQ(log.count("Exit System ."), 1);
        messages.clear();
    }
}

// The handler only writes a byte; the call comes from the event loop, once
// for signals that came together, and the previous handling is back after.
TEST(TerminationSignalTest, ASignalBecomesOneCallFromTheEventLoop)
{
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    {
        int calls = 0;
        const platform::TerminationSignal termination([&calls] { ++calls; });
        ASSERT_TRUE(termination.Installed());
        EXPECT_FALSE(platform::TerminationSignal([] {}).Installed()); // one at a time
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(calls, 0); // not inside the handler
        ASSERT_TRUE(test::EventuallyWithEvents([&] { return calls > 0; }));
        test::RunTimersDueWithin(20);
        EXPECT_EQ(calls, 1);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The real program, built beside the tests, run as a process of its own.
struct ProgramProcessTest : ::testing::Test {
    QString program = QCoreApplication::applicationDirPath() + "/orrin-slate";

    void SetUp() override
    {
#ifdef SLATE_PROGRAM_BESIDE_TESTS
        // The build makes it there: missing, a build step is.
        ASSERT_TRUE(QFile::exists(program)) << "the program is not built beside the tests: " << program.toStdString();
#else
        if (!QFile::exists(program))
            GTEST_SKIP() << "the program is not built beside the tests";
#endif
    }

    // `executable` started in `environment` (offscreen) until `up` holds,
    // then ended by SIGTERM: it ends in order, with status 0.
    static void RunUntilUpThenEnd(const QString &executable, QProcessEnvironment environment,
                                  const std::function<bool()> &up)
    {
        QProcess process;
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(executable, {});
        ASSERT_TRUE(process.waitForStarted(30000));
        const bool cameUp = test::Eventually([&] { return process.state() != QProcess::Running || up(); }, 120s);
        ASSERT_TRUE(cameUp && process.state() == QProcess::Running) << "the program did not come up";

        ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
        // A bound on the wait for its end, which a question nobody answers would hold.
        const bool ended = process.waitForFinished(60000);
        if (!ended)
            process.kill();
        ASSERT_TRUE(ended) << "SIGTERM did not end the program";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
};

// The real program in a program folder of its own: SIGTERM ends it with
// status 0 by its orderly close, the files written whole. Its start-up
// project damaged, the close asks nobody whether to write over it (nobody
// would answer): the file stays as it was.
TEST_F(ProgramProcessTest, SigtermEndsTheProgramInOrder)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QByteArray damaged =
        ProjectBytes("[ScreenType]\r\nType=LCD_SCREEN\r\n[SCREEN-1]\r\nSCREENID=1\r\nSCREE");
    struct Case {
        const char *name;
        bool damagedProject;
        bool damagedSettings;     // their notice comes before the window
        const char *upWhenLogged; // the moment to end the session; none: the settings set aside
    };
    const Case cases[] = {{"first start", false, false, "Init System ."},
                          {"a damaged start-up project, its notice open", true, false, "Project damaged"},
                          {"damaged settings, their notice open", false, true, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString project =
            c.damagedProject ? home.filePath("shows/main.pro") : home.filePath("Project/" + today + "/" + today + ".pro");
        // No search of a real network from a test.
        QByteArray settings = "[NetWork]\nBroadcast=127.0.0.1\n";
        if (c.damagedProject) {
            ASSERT_TRUE(QDir().mkpath(home.filePath("shows")));
            ASSERT_TRUE(WriteBytes(project, damaged));
            settings += "[Project]\nFilePath=" + project.toUtf8() + "\n";
        }
        if (c.damagedSettings)
            settings.prepend(QByteArray("\0\x01\x02\n", 4)); // a line of no text: left out at the start, and told
        ASSERT_TRUE(WriteBytes(home.filePath("Info.ini"), settings));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ORRIN_SLATE_HOME", home.path());
        const auto setAside = [&] { return QDir(home.path()).entryList({"Info.ini.damaged-*"}); };
        ASSERT_NO_FATAL_FAILURE(RunUntilUpThenEnd(program, environment, [&] {
            return c.upWhenLogged ? CommandLogText(home.path()).contains(c.upWhenLogged) : !setAside().isEmpty();
        }));

        // The orderly end: the log closed last, the path saved, the project
        // whole and nothing half-written left beside it.
        const QString log = CommandLogText(home.path());
        EXPECT_TRUE(log.contains("Exit System ."));
        EXPECT_EQ(SettingsFile(home.filePath("Info.ini")).ProjectFilePath(), project);
        const QByteArray bytes = ReadBytes(project);
        if (c.damagedProject) {
            EXPECT_EQ(bytes, damaged);
            EXPECT_TRUE(log.contains("nobody to answer (taken: No)")) << log.toStdString();
            EXPECT_EQ(FilesUnder(home.filePath("shows")), QStringList{"main.pro"});
        } else {
            if (c.damagedSettings) {
                EXPECT_EQ(setAside().size(), 1); // the operator's file is kept
            }
            EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
            EXPECT_TRUE(QString(QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2))).contains("["))
                << "no section";
            EXPECT_EQ(FilesUnder(home.filePath("Project")), QStringList{today + "/" + today + ".pro"});
        }
    }
}

// Started as the README starts it (no ORRIN_SLATE_HOME), a program just
// built keeps the operator's files in the user's data folder and writes
// nothing beside itself, where cleaning the build would take them; a
// portable install, whose Info.ini is beside the program already, keeps its
// files there.
TEST_F(ProgramProcessTest, TheOperatorsFilesLiveInTheUsersDataFolderUnlessBesideTheProgramAlready)
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const struct Case {
        const char *name;
        bool portable;
    } cases[] = {{"a program just built", false}, {"a portable install", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString installed = root.filePath("app");
        const QString home = root.filePath("home");
        const QString dataFolder = home + "/.local/share/orrin-slate";
        ASSERT_TRUE(QDir().mkpath(installed));
        // The program itself in a folder of its own: a second name of the
        // built file (its folder is where it was started from; the one
        // beside the tests is a link to it), else a copy.
        const QString built = QFileInfo(program).canonicalFilePath();
        const QString executable = installed + "/orrin-slate";
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(executable).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(built, executable));
        }
        const QString folder = c.portable ? installed : dataFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        // No search of a real network from a test.
        ASSERT_TRUE(WriteBytes(folder + "/Info.ini", "[NetWork]\nBroadcast=127.0.0.1\n"));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("ORRIN_SLATE_HOME");
        environment.remove("XDG_DATA_HOME");
        environment.insert("HOME", home);
        // Up once its log says so, wherever it keeps it.
        const QString other = c.portable ? dataFolder : installed;
        ASSERT_NO_FATAL_FAILURE(RunUntilUpThenEnd(executable, environment, [&] {
            return CommandLogText(folder).contains("Init System .") || CommandLogText(other).contains("Init System .");
        }));

        const QStringList files = FilesUnder(folder);
        for (const QString &file : {QString("Info.ini"), QString("Defaults.ini"), QString("Language/English.ini"),
                                    "Project/" + today + "/" + today + ".pro"})
            EXPECT_TRUE(files.contains(file)) << file.toStdString() << " not in " << files.join(", ").toStdString();
        EXPECT_TRUE(CommandLogText(folder).contains("Exit System ."));
        if (c.portable) {
            EXPECT_FALSE(QFileInfo::exists(dataFolder));
        } else {
            EXPECT_EQ(FilesUnder(installed), QStringList{"orrin-slate"});
        }
    }
}

} // namespace
