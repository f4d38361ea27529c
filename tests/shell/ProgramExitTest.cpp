// The program's end: File > Exit ends the event loop whatever windows are
// open, and SIGTERM (the desktop session's end) takes the same orderly way
// out without the question, in the real program run as a process of its own.
#include "ShellFixture.h"

#include "controls/CGdipButton.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "platform/TerminationSignal.h"
#include "shell/menu/MainMenu.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <csignal>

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

struct ProgramExitTest : ShellFixture {
    QString previousStyle = QApplication::style()->name();

    void TearDown() override
    {
        ShellFixture::TearDown();
        // The program sets its own style; the tests after this one keep theirs.
        QApplication::setStyle(QStyleFactory::create(previousStyle));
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

// The real program in a program folder of its own: SIGTERM ends it with
// status 0 by its orderly close, the project and the settings written whole.
TEST(ProgramProcessTest, SigtermEndsTheProgramInOrder)
{
    const QString program = QCoreApplication::applicationDirPath() + "/orrin-slate";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built beside the tests";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        // No search of a real network from a test.
        QFile settings(home.filePath("Info.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[NetWork]\nBroadcast=127.0.0.1\n");
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORRIN_SLATE_HOME", home.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(30000));
    // Its window is up once the start-up has logged.
    const bool up = test::Eventually([&] {
        return process.state() != QProcess::Running || CommandLogText(home.path()).contains("Init System .");
    }, 120s);
    ASSERT_TRUE(up && process.state() == QProcess::Running) << "the program did not come up";

    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(60000)) << "SIGTERM did not end the program";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);

    // The orderly end: the log closed last, the path saved, the project whole
    // and nothing half-written left beside it.
    EXPECT_TRUE(CommandLogText(home.path()).contains("Exit System ."));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString project = "Project/" + today + "/" + today + ".pro";
    EXPECT_EQ(SettingsFile(home.filePath("Info.ini")).ProjectFilePath(), home.filePath(project));
    QFile saved(home.filePath(project));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(QString(QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2))).contains("[")) << "no section";
    const QStringList projectFiles = FilesUnder(home.filePath("Project"));
    EXPECT_EQ(projectFiles, QStringList{today + "/" + today + ".pro"});
}

} // namespace
