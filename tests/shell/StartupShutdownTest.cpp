#include "ShellFixture.h"

#include "controls/ControlIdMap.h"
#include "device/files/ProfileCache.h"
#include "device/files/SettingsFile.h"
#include "device/files/TextFile.h"
#include "device/files/UserStore.h"
#include "device/files/WriteFolderNotes.h"
#include "platform/FileReplacement.h"
#include "device/files/LanguageFile.h"
#include "device/tables/TextTables.h"
#include "platform/LegacyCodePage.h"
#include "shell/DefaultFiles.h"
#include "shell/ProjectFile.h"
#include "support/LeftFiles.h"
#include "support/ReadOnlyFolder.h"
#include "support/StoppedWrites.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSettings>

#include <future>
#include <vector>

#include <pwd.h>
#include <unistd.h>

using namespace slate;
using namespace slate::testing_support;

namespace {

void writeInfoIni(const QString &path, const QString &body)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.toUtf8());
}

struct StartupTest : ShellFixture {
    void configure(COrrin_SlateDlg &w) override { w.SetTimerPeriod(COrrin_SlateDlg::kTimerTitle, 30); }
};

TEST_F(StartupTest, FirstStartMakesSettingsLogAndADatedProjectPath)
{
    prepare();
    startWindow();
    EXPECT_TRUE(QFile::exists(path("Info.ini")));
    EXPECT_TRUE(QFile::exists(path("Language/English.ini")));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    EXPECT_TRUE(QFile::exists(path("command_log/" + today + " Command.txt")));
    EXPECT_EQ(CurrentProjectFile(), path("Project/" + today + "/" + today + ".pro"));
    EXPECT_EQ(window->JobPath(), CurrentProjectFile());
    EXPECT_TRUE(QDir(path("Project/" + today)).exists());
    EXPECT_EQ(Settings().Language(), "English");
    EXPECT_EQ(window->control(COrrin_SlateDlg::kTabOutput)->property("text").toString(), "OUTPUT SETTING");
}

TEST_F(StartupTest, SavedLanguageAppliesWhereTheSystemLanguageIsNeitherEnglishNorChinese)
{
    writeInfoIni(path("Info.ini"), "[Setting]\nLanguage=Chinese\n");
    prepare(QLocale(QLocale::German, QLocale::Germany));
    startWindow();
    EXPECT_EQ(GetCurLanguage(), "Chinese");
    EXPECT_EQ(window->control(COrrin_SlateDlg::kTabOutput)->property("text").toString(), "输出设置");
    EXPECT_EQ(window->control(COrrin_SlateDlg::kLabelConnection)->property("text").toString(), "连接状态:");
    EXPECT_EQ(g_scheduleTexts()[ScheduleText::EveryDay], u"每天"_qs);
}

TEST_F(StartupTest, EnglishSystemOverridesTheSavedLanguage)
{
    writeInfoIni(path("Info.ini"), "[Setting]\nLanguage=Russian\n");
    prepare(QLocale(QLocale::English, QLocale::UnitedKingdom));
    startWindow();
    EXPECT_EQ(GetCurLanguage(), "English");
}

// A last project that is not there (a share not mounted) is told, in the
// operator's language, and nothing is made for it: the program begins a new
// dated project instead.
TEST_F(StartupTest, AMissingLastProjectIsToldAndNothingIsMadeForIt)
{
    const QString project = path("shows/main.pro");
    writeInfoIni(path("Info.ini"), "[Setting]\nLanguage=Russian\n[Project]\nFilePath=" + project + "\n");
    prepare(QLocale(QLocale::German, QLocale::Germany));
    startServices();
    window = std::make_unique<COrrin_SlateDlg>(*services);
    window->SetLoginPrompt([] { return true; });
    QStringList offered;
    QObject::connect(window.get(), &COrrin_SlateDlg::loadProjectRequested, [&](const QString &p) { offered << p; });
    window->Init();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString begun = path("Project/" + today + "/" + today + ".pro");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              u"Последнего проекта %1 нет на месте (перемещён, удалён или лежит на неподключённом общем ресурсе). "
              u"Начат новый проект %2; откройте прежний через «Открыть проект», когда он вернётся."_qs.arg(
                  project, begun));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(CurrentProjectFile(), begun);
    EXPECT_EQ(window->JobPath(), begun);
    EXPECT_FALSE(QFileInfo::exists(path("shows")));
}

// At start-up the program removes what killed writes of its settings and
// its camera list left beside them, and, off the window thread, what killed
// writes of the last run left wherever they were under way: the last
// project's folder, a project saved outside the program's project folder,
// a project in a folder in a folder of it, scenes and schedules beside them.
// Nothing else: not the operator's copies, whatever they are named, not
// names the program does not give, nor the temporary of a save another
// running copy of the program is still writing; no folder the last run did
// not write in is read. The main window is complete before any of it.
TEST_F(StartupTest, StartUpRemovesOnlyWhatKilledWritesLeft)
{
    const QString project = path("walls/Hall.pro");
    for (const char *folder : {"walls", "Project/Foyer/Hall/media", "elsewhere/Gala", "untouched"})
        ASSERT_TRUE(QDir().mkpath(path(folder)));
    writeInfoIni(project, QStringLiteral("\uFEFF"));
    writeInfoIni(path("Info.ini"), "[Project]\nFilePath=" + project + "\n");
    test::HeldWrite stillWriting(project);
    ASSERT_FALSE(stillWriting.Temporary().isEmpty());
    QStringList killed;
    QStringList kept;
    // The writes of the last run, each killed where it would have replaced its file.
    // The settings' last: a note's write would take their killed write's temporary.
    for (const QString &file : {project, path("walls/Sk1.sce"), path("walls/nightly.txt"),
                                path("elsewhere/Gala/Gala.pro"), path("elsewhere/Gala/Sk2.sce"),
                                path("Project/Foyer/Hall/Hall.pro"), path("Project/Foyer/Hall/Sk3.sce"),
                                path("Info.ini"), path("UserIpList.xlsx")}) {
        killed << test::LeaveKilledWrite(file, path("Info.ini"));
        ASSERT_FALSE(killed.back().isEmpty()) << file.toStdString();
        for (const QString &ending : test::OperatorCopyEndings())
            kept << file + ending;
    }
    test::HeldWrite sceneStillWriting(path("Project/Foyer/Hall/Sk4.sce"));
    ASSERT_FALSE(sceneStillWriting.Temporary().isEmpty());
    const QStringList projectWrites = killed.mid(0, 7);
    const QString tail = QFileInfo(killed[0]).fileName().mid(QStringLiteral("Hall.pro").size());
    for (const char *name : {"Sk1.sce.orrin-slate-save-0000000", "Sk1.sce.orrin-slate-save-00000",
                             "Sk1.sce.orrin-slate-save-00_000", "Sk1.sce.orrin-slate-save-000000.bak"})
        kept << path("walls/") + name;
    kept << path("walls/") + tail; // no file's name before the ending
    // In a folder of a folder it wrote in, or where it wrote nothing.
    kept << path("Project/Foyer/Hall/media/clip.mp4") + tail << path("untouched/Sk1.sce") + tail;
    for (const QString &file : kept)
        ASSERT_TRUE(test::Leave(file)) << file.toStdString();

    prepare();
    // The job queue held until the window is complete: no clean-up of the
    // project folders has run on its way.
    startServices();
    std::promise<void> release;
    ASSERT_TRUE(services->jobs().Post([gate = release.get_future().share()] { gate.wait(); }));
    const int listed = platform::FoldersListed();
    startWindow();
    ASSERT_TRUE(showWholeWindow());
    EXPECT_EQ(platform::FoldersListed(), listed);
    for (const QString &file : projectWrites)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    release.set_value();
    services->jobs().Drain();

    ASSERT_EQ(CurrentProjectFile(), project);
    for (const QString &file : killed)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    for (test::HeldWrite *write : {&stillWriting, &sceneStillWriting}) {
        EXPECT_TRUE(QFile::exists(write->Temporary()));
        EXPECT_TRUE(write->Release());
    }
    // The folders of the last run, cleaned, are no longer noted.
    EXPECT_TRUE(WriteFolderNotes::Read(path("Info.ini")).isEmpty())
        << WriteFolderNotes::Read(path("Info.ini")).join(", ").toStdString();
}

TEST_F(StartupTest, TitleAlternatesBetweenBannerAndProjectPath)
{
    prepare();
    startWindow();
    QStringList titles;
    QObject::connect(window.get(), &COrrin_SlateDlg::titleChanged, [&](const QString &t) { titles << t; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles.size() >= 3; }, 3000));
    EXPECT_EQ(titles[0], COrrin_SlateDlg::kBanner);
    EXPECT_EQ(titles[1], CurrentProjectFile());
    EXPECT_EQ(titles[2], COrrin_SlateDlg::kBanner);
    EXPECT_EQ(window->windowTitle(), titles.back());
}

TEST_F(StartupTest, CloseAsksAndCancelKeepsTheWindow)
{
    prepare();
    startWindow();
    SetMessageResponder([this](const MessageRequest &r) {
        messages.push_back(r);
        return QMessageBox::Cancel;
    });
    EXPECT_FALSE(window->OnClose());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Exit");
    EXPECT_EQ(messages[0].caption, "System");
    EXPECT_FALSE(window->IsShutDown());
    EXPECT_FALSE(services->IsStopped());
}

TEST_F(StartupTest, CloseShutsEverythingDownInOrder)
{
    prepare();
    startWindow();
    const QString project = CurrentProjectFile();
    QString saved;
    QObject::connect(window.get(), &COrrin_SlateDlg::saveProjectRequested, [&](const QString &p) { saved = p; });
    const QString log = g_pCmdLog.load()->currentPath();

    ASSERT_TRUE(window->OnClose());
    EXPECT_TRUE(window->IsShutDown());
    EXPECT_FALSE(services->IsStopped()); // no window method ends a service
    EXPECT_EQ(saved, project);
    EXPECT_EQ(Settings().ProjectFilePath(), project);
    EXPECT_FALSE(window->IsTimerActive(COrrin_SlateDlg::kTimerTitle));

    // The application ends the services after the window.
    window.reset();
    services->Stop();
    EXPECT_EQ(g_pCmdLog.load(), nullptr);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(2); // after the byte-order mark
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    const QStringList order{"Init System .", "ResetAll", "CloseSocket", "FREE CIOCP", "FREE MiddleHandler",
                            "Exit System ."};
    qsizetype at = 0;
    for (const QString &entry : order) {
        const qsizetype next = text.indexOf(entry, at);
        EXPECT_GE(next, at) << entry.toStdString();
        at = next;
    }
}

TEST_F(StartupTest, PasswordRequiredAndFailedLoginKeepsTheWindowWithoutAsking)
{
    writeInfoIni(path("Info.ini"), "[authority]\nNoInputPassWord=0\n");
    prepare();
    startWindow();
    int prompts = 0;
    window->SetLoginPrompt([&] {
        ++prompts;
        return false;
    });
    EXPECT_FALSE(window->OnClose());
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(window->IsShutDown());
    window->SetLoginPrompt([] { return true; }); // the fixture closes it later
}

TEST_F(StartupTest, ReadOnlyFolderWithoutSettingsStillLogsInAndCloses)
{
    {
        ReadOnlyFolder readOnly(folder.path());
        prepare();
        ASSERT_EQ(messages.size(), 1u); // said once
        EXPECT_TRUE(messages[0].text.startsWith("The program folder")) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        startWindow();
    }
    // The installation's language file and default password serve.
    EXPECT_EQ(window->control(COrrin_SlateDlg::kTabOutput)->property("text").toString(), "OUTPUT SETTING");
    window->SetLoginPrompt([this] { return services->users().Login("807391"); });
    SetMessageResponder([](const MessageRequest &) { return QMessageBox::Ok; });
    EXPECT_TRUE(window->OnClose());
}

TEST_F(StartupTest, AStoreNoPasswordOpensDoesNotKeepTheWindowOpen)
{
    writeInfoIni(path("Info.ini"), "[authority]\nNoInputPassWord=0\n");
    prepare();
    QFile::remove(path("Defaults.ini"));
    platform::setShippedFilesFolder({});
    startWindow();
    ASSERT_FALSE(services->users().HasPassword());
    window->SetLoginPrompt([] { return false; });
    EXPECT_TRUE(window->OnClose());
}

TEST_F(StartupTest, AnExistingReadOnlyFolderSaysSoOnceInTheOperatorsLanguage)
{
    prepare(); // the shipped files are in place
    messages.clear();
    writeInfoIni(path("Info.ini"), "[Setting]\nLanguage=Russian\n");
    QFile::setPermissions(path("Info.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ReadOnlyFolder readOnly(folder.path());
    prepare(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(u"Папка программы"_qs)) << messages[0].text.toStdString();
}

// A program folder of another account's that this one may not write (mode
// 555), chosen with ORRIN_SLATE_HOME or a portable install beside the
// program holding the operator's Info.ini: the program reads its settings
// and works on them, says once, in their language, whose folder it is and
// that changes are not saved, and writes nothing there, not even as root
// (no command log, pictures, language files, project folder), nor anywhere
// else in its place.
TEST_F(StartupTest, AFolderItsAccountMayNotWriteIsUsedReadOnlyAndToldWhoseItIs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the folder to another account needs root";
    constexpr uid_t kOther = 1234;
    const struct {
        const char *name;
        bool portable;
    } cases[] = {{"ORRIN_SLATE_HOME", false}, {"a portable install", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString theirs = path(c.portable ? "app" : "chosen");
        ASSERT_TRUE(QDir().mkpath(theirs));
        const QByteArray settings = "[Setting]\r\nLanguage=Russian\r\n[NetWork]\r\nBroadcast=127.0.0.1\r\n";
        writeInfoIni(theirs + "/Info.ini", QString::fromUtf8(settings));
        // Whole, as an installation leaves it: nothing of the shipped files missing.
        ASSERT_TRUE(InstallDefaultFiles(theirs).failed.isEmpty());
        const auto filesIn = [&theirs] {
            QStringList files;
            for (QDirIterator it(theirs, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
                 it.hasNext();)
                files << it.next().mid(theirs.size() + 1);
            files.sort();
            return files;
        };
        const QStringList before = filesIn();
        ASSERT_TRUE(before.contains("Info.ini") && before.contains("Language/Russian.ini"));
        ASSERT_EQ(::chown(QFile::encodeName(theirs + "/Info.ini").constData(), kOther, kOther), 0);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kOther, kOther), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0555), 0);

        platform::ProgramFolderPlaces places;
        (c.portable ? places.executable : places.chosen) = theirs + "/";
        places.dataHome = path("data");
        places.home = path("home");
        const QString resolved = platform::ResolveProgramFolder(places);
        ASSERT_EQ(resolved, theirs + "/");
        platform::setProgramFolder(resolved);
        prepare(QLocale(QLocale::German, QLocale::Germany));
        ASSERT_EQ(messages.size(), 1u);
        const struct passwd *account = ::getpwuid(kOther);
        const QString name = account ? QString::fromLocal8Bit(account->pw_name) : QString::number(kOther);
        EXPECT_EQ(messages[0].text,
                  u"Папка программы %1 принадлежит учётной записи %2, и этой учётной записи запись в неё "
                  u"запрещена: настройки из неё читаются и действуют, но их изменения и журнал команд не "
                  u"сохраняются."_qs.arg(theirs + "/", name));
        startWindow();
        EXPECT_NE(window->control(COrrin_SlateDlg::kTabOutput)->property("text").toString(), "OUTPUT SETTING");
        EXPECT_EQ(GetCurLanguage(), "Russian");
        closeProgram();

        EXPECT_EQ(filesIn(), before);
        QFile kept(theirs + "/Info.ini");
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), settings);
        EXPECT_FALSE(QFileInfo::exists(path("data")));
        EXPECT_FALSE(QFileInfo::exists(path("home")));
        ::chmod(QFile::encodeName(theirs).constData(), 0755);
    }
}

TEST_F(StartupTest, ASettingsFileOfNoTextIsKeptAsideNotOverwritten)
{
    const QByteArray garbage("\x01\x02\x03\0\x05\0\0\x08garbage", 15);
    {
        QFile file(path("Info.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    prepare();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("The settings file could not be read")) << messages[0].text.toStdString();
    const QStringList kept = QDir(folder.path()).entryList({"Info.ini.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(kept[0]));
    QFile file(path(kept[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_EQ(Settings().Language(), "English"); // a fresh file on the defaults
}

// A settings file with lines that cannot be read: longer than any setting (a
// 60-million-character one, say; 5,000 characters make the point), or with a
// NUL byte. They are left out, and the lines under such a header with them,
// the other settings stay in use (the processor's address, the password
// setting, the last project, preset names), and the operator is told, in
// their language, where the file as it was is kept.
TEST_F(StartupTest, SettingsLinesThatCannotBeReadAreSetAsideAndTheRestStaysInUse)
{
    const QString overlong(5000, QLatin1Char('x'));
    const QString project = path("shows/main.pro");
    ASSERT_TRUE(QDir().mkpath(path("shows")));
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xFE");
    }
    const QByteArray before = (QStringLiteral("[Setting]\r\nLanguage=Russian\r\nJunk=") + overlong
                               + QStringLiteral("\r\n[NetWork]\r\nIP=127.0.0.2\r\n[") + overlong
                               // Under the overlong header: no key of [NetWork].
                               + QStringLiteral("]\r\nBroadcast=127.0.0.9\r\n[Project]\r\nFilePath=") + project
                               + QStringLiteral("\r\n[authority]\r\nNoInputPassWord=1\r\nStray="))
                                  .toUtf8()
                              + QByteArray(1, '\0') + QByteArray("\r\n[PRESET0]\r\nPNAMESTR=Morning\r\n");
    {
        QFile file(path("Info.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }
    prepare(QLocale(QLocale::German, QLocale::Germany));
    const QStringList kept = QDir(folder.path()).entryList({"Info.ini.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(u"В файле настроек были строки, которые не удалось прочитать"_qs))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(kept[0]));
    QFile keptFile(path(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), before);

    startWindow();
    EXPECT_EQ(GetCurLanguage(), "Russian");
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.2");
    EXPECT_TRUE(Settings().Read(u"NetWork", u"Broadcast").isEmpty());
    EXPECT_EQ(CurrentProjectFile(), project);
    EXPECT_EQ(Settings().Read(u"authority", u"NoInputPassWord"), "1");
    EXPECT_EQ(Settings().PresetName(0), "Morning");
    ASSERT_TRUE(Settings().WriteNetworkIp(QStringLiteral("127.0.0.3")));
    EXPECT_LT(QFileInfo(path("Info.ini")).size(), 1000);
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.3");
    EXPECT_EQ(Settings().Language(), "Russian");
}

// What a start-up made of a settings file: the settings in use, what the
// operator was told, and the file after a setting was written.
struct SettingsSeen {
    QString language;
    QString ip;
    QString project;
    QString noPassword;
    QString preset;
    QStringList told; // the kept copy's name as "<kept>"
    QByteArray written;
    friend bool operator==(const SettingsSeen &, const SettingsSeen &) = default;
};

struct SettingsStartupTest : StartupTest {
    // Info.ini made of pieces, written one at a time (a long line is never held whole).
    void writeSettings(const std::vector<QByteArray> &pieces)
    {
        for (const QString &name : QDir(folder.path()).entryList({"Info.ini*"}))
            ASSERT_TRUE(QFile::remove(path(name)));
        QFile file(path("Info.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QByteArray &piece : pieces)
            ASSERT_EQ(file.write(piece), piece.size());
    }

    SettingsSeen startOn(const std::vector<QByteArray> &pieces)
    {
        closeProgram();
        messages.clear();
        writeSettings(pieces);
        ForgetCachedProfile(path("Info.ini"));
        platform::setLegacyCodePage("CP1252"); // as a new run begins
        prepare(QLocale(QLocale::German, QLocale::Germany)); // the saved language holds
        startWindow();
        SettingsSeen seen{GetCurLanguage(), Settings().NetworkIp(), CurrentProjectFile(),
                          Settings().Read(u"authority", u"NoInputPassWord"), Settings().PresetName(0), {}, {}};
        const QStringList kept = QDir(folder.path()).entryList({"Info.ini.damaged-*"});
        for (const MessageRequest &message : messages) {
            QString text = message.text;
            for (const QString &name : kept)
                text.replace(path(name), QStringLiteral("<kept>"));
            seen.told << text;
        }
        EXPECT_TRUE(Settings().WriteNetworkIp(QStringLiteral("127.0.0.3")));
        QFile file(path("Info.ini"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        seen.written = file.readAll();
        return seen;
    }
};

// Settings files in a legacy code page whose first two bytes are those of the
// big-endian mark ("юя" in CP1251, "þÿ" in CP1252: FE FF), each against its
// copy without them: the same settings in use (a header the two spoilt
// included), the same notice (a line with a NUL, NUL padding left by a power
// cut, a line too long to read the file whole), and the file written whole
// in one encoding. Their lines end as 8-bit lines do, never in the 00 0A of
// UTF-16BE.
TEST_F(SettingsStartupTest, ACodePageFileBeginningLikeAMarkReadsAsItsCopyWithoutIt)
{
    const QString project = path("shows/main.pro");
    ASSERT_TRUE(QDir().mkpath(path("shows")));
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xFE");
    }
    const auto body = [&project](const char *language, const QByteArray &preset) {
        return "[Setting]\r\nLanguage=" + QByteArray(language) + "\r\n[NetWork]\r\nIP=127.0.0.2\r\n[Project]\r\nFilePath="
               + project.toUtf8() + "\r\n[authority]\r\nNoInputPassWord=1\r\n[PRESET0]\r\nPNAMESTR=" + preset + "\r\n";
    };
    const QByteArray sceneOne = "\xD1\xF6\xE5\xED\xE0 \xEE\xE4\xE8\xED"; // "Сцена один" in CP1251
    const QByteArray cafe = "Caf\xE9";
    // No line feed in the first MiB; too large to be read whole.
    std::vector<QByteArray> longLine(kMaxTextFileBytes / (1 << 20) + 1, QByteArray(1 << 20, 'x'));
    longLine.front().prepend("Junk=");
    longLine.push_back("\r\n" + body("English", cafe));
    const QString linesLeftOut = u"В файле настроек были строки, которые не удалось прочитать"_qs;
    const QString linesLeftOutEnglish = u"The settings file held lines that could not be read"_qs;
    const struct {
        const char *name;
        std::vector<QByteArray> rest; // after FE FF
        const char *language;
        QString preset;
        QString told; // the start of the one notice; empty: none
    } cases[] = {
        {"CP1251, the first header spoilt", {body("Russian", sceneOne)}, "Russian", u"Сцена один"_qs, {}},
        {"CP1251, a line with a NUL", {body("Russian", sceneOne) + "Stray=" + QByteArray(1, '\0') + "\r\n"},
         "Russian", u"Сцена один"_qs, linesLeftOut},
        {"CP1252, NUL padding at its end", {body("English", cafe) + QByteArray(512, '\0')}, "English", u"Café"_qs,
         linesLeftOutEnglish},
        {"CP1252, a line longer than a file read whole", longLine, "English", u"Café"_qs, linesLeftOutEnglish},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QByteArray> marked = c.rest;
        marked.front().prepend("\xFE\xFF");
        const SettingsSeen seen = startOn(marked);
        const SettingsSeen copy = startOn(c.rest);
        EXPECT_EQ(seen.language, c.language);
        EXPECT_EQ(seen.ip, "127.0.0.2");
        EXPECT_EQ(seen.project, project);
        EXPECT_EQ(seen.noPassword, "1");
        EXPECT_EQ(seen.preset, c.preset);
        ASSERT_EQ(seen.told.size(), c.told.isEmpty() ? 0 : 1) << seen.told.join('\n').toStdString();
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(seen.told[0].startsWith(c.told)) << seen.told[0].toStdString();
        }
        const DecodedText written = DecodeText(seen.written);
        EXPECT_TRUE(written.reliable);
        EXPECT_TRUE(written.text.startsWith(u"[Setting]\r\nLanguage="_qs)) << written.text.toStdString();
        EXPECT_TRUE(written.text.contains(u"IP=127.0.0.3\r\n"_qs));
        EXPECT_TRUE(written.text.contains(u"PNAMESTR="_qs + c.preset + u"\r\n"_qs));
        EXPECT_EQ(seen, copy);
    }
}

// FF FE is the mark of UTF-16LE whatever follows (every file the program
// writes must read back as written), so a CP1251 file beginning "яю" reads
// as text of which nothing is a setting: it is kept aside as it was and the
// operator told, and the program starts on the defaults in a file of its own.
TEST_F(SettingsStartupTest, AFileOfWhichNothingReadsIsKeptAsideAndTold)
{
    const QByteArray bytes = "\xFF\xFE[Setting]\r\nLanguage=Russian\r\n[NetWork]\r\nIP=127.0.0.2\r\n";
    ASSERT_EQ(bytes.size() % 2, 0); // no half character: the UTF-16 reading has no fault of its own
    const SettingsSeen seen = startOn({bytes});
    ASSERT_EQ(seen.told.size(), 1) << seen.told.join('\n').toStdString();
    EXPECT_EQ(seen.told[0], u"The settings file could not be read and was kept as <kept>. The default settings apply."_qs);
    const QStringList kept = QDir(folder.path()).entryList({"Info.ini.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    QFile keptFile(path(kept[0]));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), bytes);
    EXPECT_EQ(seen.language, "English");
    EXPECT_TRUE(seen.ip.isEmpty());
    const DecodedText written = DecodeText(seen.written);
    EXPECT_TRUE(written.reliable);
    EXPECT_EQ(written.encoding, TextEncoding::Utf16Le);
    EXPECT_TRUE(written.text.contains(u"[NetWork]\r\nIP=127.0.0.3\r\n"_qs)) << written.text.toStdString();
}

// The start-up sets the application font once the warm-up has resolved it;
// a message shown before that waits for it, so its text gets the same faces.
TEST_F(StartupTest, TheFontIsSetBeforeAStartUpMessageAndOnlyThen)
{
    const struct {
        const char *name;
        QByteArray settings; // empty: no file
        bool told;
    } cases[] = {
        {"first start", {}, false},
        {"settings of no text", QByteArray("\x01\x02\x03\0\x05garbage", 12), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("Info.ini"));
        if (!c.settings.isEmpty()) {
            QFile file(path("Info.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.settings);
        }
        messages.clear();
        std::vector<std::size_t> shownBefore; // the messages shown when the font was set
        COrrin_SlateApp::PrepareServices(QLocale(QLocale::English, QLocale::UnitedStates),
                                         [&] { shownBefore.push_back(messages.size()); });
        EXPECT_EQ(messages.size(), c.told ? 1u : 0u);
        EXPECT_EQ(shownBefore, c.told ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    }
}

TEST_F(StartupTest, EnterAndEscapeCloseNothing)
{
    prepare();
    startWindow();
    window->show();
    // The keys the window swallows, and one it passes on as any dialog does.
    const struct {
        Qt::Key key;
        bool swallowed;
    } cases[] = {{Qt::Key_Escape, true}, {Qt::Key_Return, true},   {Qt::Key_Enter, true},
                 {Qt::Key_B, true},      {Qt::Key_F5, true},       {Qt::Key_PageUp, true},
                 {Qt::Key_PageDown, true}, {Qt::Key_A, false}};
    for (const auto &c : cases) {
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        EXPECT_EQ(press.isAccepted(), c.swallowed) << QKeySequence(c.key).toString().toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->IsShutDown());
    }
    QTest::keyClick(window->control(COrrin_SlateDlg::kTabLayer), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsShutDown());
}

} // namespace
