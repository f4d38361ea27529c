/*
 * Tests the language layer: which file InitLanguage picks from the Language folder, what it saves
 * as [Setting] Language in Info.ini, how lookups read the chosen file's strings, and the settings
 * helpers for presets and COM values. The fixture writes each language file as UTF-16 with a
 * Language= entry and a [String] section, so tests steer the choice by file contents rather than
 * file names. Tests that check whether Info.ini was rewritten compare its inode before and after,
 * because a write replaces the file whole.
 */
#include "FileFixture.h"

#include "device/AppServices.h"
#include "device/JobQueue.h"
#include "device/files/LanguageFile.h"
#include "device/files/Profile.h"

#include <chrono>
#include <future>

#include <sys/stat.h>

using namespace slate;

namespace {

class LanguageFileTest : public test::FileFixture {
protected:
    // The strings argument is appended straight after the [String] header, so it must bring its
    // own \r\n-terminated key=value lines.
    void addLanguageFile(const QString &name, const QString &language, const QString &strings = {})
    {
        writeBytes(path("Language/" + name),
                   utf16("[Setting]\r\nLanguage=" + language + "\r\n[String]\r\n" + strings));
    }
    QString saved() const { return ReadProfileString(path("Info.ini"), u"Setting", u"Language"); }
    // Only the file name is compared, so the fixture's temporary folder never shows in
    // expectations.
    QString chosenFile() const { return QFileInfo(LanguageFilePath()).fileName(); }
};

TEST_F(LanguageFileTest, SystemLanguageNames)
{
    struct Case {
        const char *locale;
        const char *name;
    } cases[] = {
        {"en_US", "English"}, {"en_GB", "English"}, {"zh_CN", "Chinese"},
        {"zh_TW", ""},        {"de_DE", ""},        {"ru_RU", ""},
    };
    // Only English locales and zh_CN map to a name; zh_TW gives empty, so the country counts as
    // well as the language.
    for (const auto &c : cases)
        EXPECT_EQ(GetSystemLanguageName(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.name))
            << c.locale;
}

TEST_F(LanguageFileTest, StartUpChoice)
{
    struct Case {
        const char *what;
        QString saved;  // [Setting] Language before start-up; empty: none
        QString system; // GetSystemLanguageName
        QString language;
        QString file;
    } cases[] = {
        {"German system, nothing saved", {}, {}, "English", "English.ini"},
        {"German system, Russian saved", "Russian", {}, "Russian", "Russian.ini"},
        {"English system ignores the saved choice", "Russian", "English", "English", "English.ini"},
        {"Chinese system", "English", "Chinese", "Chinese", "Chinese.ini"},
        {"lower-case name matches no file", "english", {}, "English", "Chinese.ini"},
    };
    addLanguageFile("Chinese.ini", "Chinese");
    addLanguageFile("English.ini", "English");
    addLanguageFile("Russian.ini", "Russian");
    // Info.ini is removed first so each case starts from its own saved value alone; the three
    // language files stay across cases.
    for (const auto &c : cases) {
        QFile::remove(path("Info.ini"));
        if (!c.saved.isEmpty()) {
            EXPECT_TRUE(WriteProfileString(path("Info.ini"), "Setting", "Language", c.saved));
        }
        // A non-empty system name wins over the saved choice; an empty one falls to the saved
        // name, then to English. Matching is case-sensitive: "english" finds no file, so
        // Chinese.ini serves while English is saved and reported.
        InitLanguage(c.system);
        EXPECT_EQ(chosenFile(), c.file) << c.what;
        EXPECT_EQ(saved(), c.language) << c.what;
        EXPECT_EQ(GetCurLanguage(), c.language) << c.what;
    }
}

TEST_F(LanguageFileTest, TheSettingsFileIsWrittenOnlyWhenTheLanguageChanges)
{
    addLanguageFile("English.ini", "English");
    addLanguageFile("Russian.ini", "Russian");
    ASSERT_TRUE(WriteProfileString(path("Info.ini"), "Setting", "Language", "Russian"));
    // A write replaces the file whole: a new file where it was.
    const auto inode = [this] {
        struct stat st {};
        // A missing file reads as inode 0, so a deleted Info.ini would never match a real earlier
        // inode.
        return ::stat(QFile::encodeName(path("Info.ini")).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    // The saved name again, then an empty system name that falls back to the saved Russian:
    // neither changes the choice, so the inode must stay the same.
    InitLanguage("Russian");
    InitLanguage({});
    EXPECT_EQ(inode(), before);
    InitLanguage("English");
    EXPECT_NE(inode(), before);
    EXPECT_EQ(saved(), "English");
}

TEST_F(LanguageFileTest, OnAQueueTheLastChoiceIsSaved)
{
    addLanguageFile("English.ini", "English");
    addLanguageFile("Russian.ini", "Russian");
    ASSERT_TRUE(WriteProfileString(path("Info.ini"), "Setting", "Language", "English"));
    const auto inode = [this] {
        struct stat st {};
        return ::stat(QFile::encodeName(path("Info.ini")).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    JobQueue queue;
    std::promise<void> release;
    // This first job blocks on the shared future, so each save posted after it waits in the queue
    // until release.
    ASSERT_TRUE(queue.Post([held = release.get_future().share()] { held.wait(); }));
    // Russian and back while the queue is held: the choice holds at once, and
    // the file that already names the last one is not rewritten.
    InitLanguage("Russian", &queue);
    EXPECT_EQ(GetCurLanguage(), "Russian");
    InitLanguage("English", &queue);
    // The held job is released before Drain so the queued saves can run.
    release.set_value();
    queue.Drain();
    // The file already named English when the queue ran, so an unchanged inode shows no write
    // happened at all, not even the stale Russian one.
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(saved(), "English");

    // With nothing held, the save lands once the queue is drained.
    InitLanguage("Russian", &queue);
    queue.Drain();
    EXPECT_EQ(saved(), "Russian");
    EXPECT_TRUE(chosenFile() == "Russian.ini");
}

// A job still running at the close outlasts the queue's stop limit: the
// queue is given up, and the choice it never saved is written by the stop.
TEST_F(LanguageFileTest, AChoiceTheStoppedQueueNeverSavedIsWrittenAtTheClose)
{
    addLanguageFile("English.ini", "English");
    addLanguageFile("Russian.ini", "Russian");
    ASSERT_TRUE(WriteProfileString(path("Info.ini"), "Setting", "Language", "English"));
    AppServices::Options options;
    // Port 0 and a loopback broadcast address keep the services' links off fixed ports and on this
    // host.
    options.link.commandPort = 0;
    options.link.searchPort = 0;
    options.link.broadcastAddress = QStringLiteral("127.0.0.1");
    options.settingsPath = path("Info.ini");
    options.logFolder = path("command_log");
    // 20 ms is the stop limit; the held job only ends when released after Stop, so Stop always
    // outlasts its wait and gives the queue up.
    options.jobStopWait = std::chrono::milliseconds(20);
    AppServices services(options);
    std::promise<void> release;
    ASSERT_TRUE(services.jobs().Post([held = release.get_future().share()] { held.wait(); }));
    InitLanguage("Russian", &services.jobs());
    EXPECT_EQ(saved(), "English"); // still queued

    services.Stop(); // gives the held job up
    EXPECT_EQ(saved(), "Russian");
    // Releasing lets the given-up job finish.
    release.set_value();
}

TEST_F(LanguageFileTest, TheFilesOwnEntryNamesItsLanguage)
{
    // Deutsch.ini names English inside it, so the choice follows the Language= entry; with two
    // English files, the one met first wins.
    addLanguageFile("Deutsch.ini", "English", "IDS_DAY=from Deutsch\r\n");
    addLanguageFile("English.ini", "English");
    InitLanguage("English");
    EXPECT_EQ(chosenFile(), "Deutsch.ini"); // met first
    EXPECT_EQ(LoadLangString(u"IDS_DAY"), "from Deutsch");

    // Only ".ini" files count, in any case of the suffix.
    addLanguageFile("Arabic.txt", "Russian");
    // Arabic.txt is skipped though it names Russian; Basque.INI counts despite its upper-case
    // suffix and is met before Russian.ini.
    addLanguageFile("Basque.INI", "Russian");
    addLanguageFile("Russian.ini", "Russian");
    InitLanguage("Russian");
    EXPECT_EQ(chosenFile(), "Basque.INI");
}

TEST_F(LanguageFileTest, WithoutAMatchingFileChineseIniServesAndEnglishIsSaved)
{
    addLanguageFile("English.ini", "English");
    InitLanguage("Russian");
    // The path is built even though Chinese.ini does not exist; English, not the served file's
    // language, is what gets saved.
    EXPECT_EQ(LanguageFilePath(), path("Language/Chinese.ini"));
    EXPECT_EQ(saved(), "English");

    // No folder at all: it is made.
    QDir(path("Language")).removeRecursively();
    // An empty system name with no Language folder at all.
    InitLanguage({});
    EXPECT_TRUE(QFileInfo(path("Language")).isDir());
    EXPECT_EQ(chosenFile(), "Chinese.ini");
    EXPECT_EQ(LoadLangString(u"IDS_DAY"), ""); // a missing file makes every lookup empty
}

TEST_F(LanguageFileTest, Lookups)
{
    // The \\n in the C++ literal puts a backslash-n pair into the file: LoadLangString turns it
    // into a newline, LangControlText keeps it.
    addLanguageFile("English.ini", "English",
                    "IDS_TWO=first\\nsecond\r\nIDD103_Title=Main\r\nIDS_1001=Layer\\nSetting\r\n"
                    "IDS_LONG=" + QString(1200, u'x') + "\r\n");
    InitLanguage("English");
    EXPECT_EQ(LoadLangString(u"IDS_TWO"), "first\nsecond");
    // A 1200-character entry comes back as 999 characters, so string lookups are capped.
    EXPECT_EQ(LoadLangString(u"IDS_LONG").size(), 999);
    EXPECT_EQ(LoadLangString(u"IDS_NONE"), "");
    // Dialog 103 reads key IDD103_Title; control 1001 reads IDS_1001.
    EXPECT_EQ(LangDialogTitle(103), "Main");
    EXPECT_EQ(LangControlText(1001), "Layer\\nSetting"); // window texts are used as they stand
    EXPECT_EQ(LangControlText(1002), "");
}

TEST_F(LanguageFileTest, LegacyFilesAreReadInTheirLanguagesCodePage)
{
    // Raw bytes without the fixture's UTF-16, so the file is legacy 8-bit text and must be decoded
    // in the code page of the language it names.
    writeBytes(path("Language/Russian.ini"),
               "[Setting]\r\nLanguage=Russian\r\n[String]\r\nIDS_DAY=\xC4\xE5\xED\xFC\r\n");
    InitLanguage("Russian");
    EXPECT_EQ(LoadLangString(u"IDS_DAY"), u"День"_qs);
}

TEST_F(LanguageFileTest, PresetNamesFallBackToTheLanguageText)
{
    addLanguageFile("English.ini", "English", "IDS_LOAD_PRESET1=Preset 1\r\nIDS_LOAD_PRESET16=Preset 16\r\n");
    InitLanguage("English");
    // Preset indices start at 0 while keys start at 1: index 15 falls back to IDS_LOAD_PRESET16
    // when no name is written.
    ASSERT_TRUE(Settings().WritePresetName(0, "Morning"));
    EXPECT_EQ(Settings().PresetName(0), "Morning");
    EXPECT_EQ(Settings().PresetName(15), "Preset 16");
    // A written name goes to section PRESET0, key PNAMESTR, for index 0.
    EXPECT_EQ(ReadProfileString(path("Info.ini"), u"PRESET0", u"PNAMESTR"), "Morning");
}

TEST_F(LanguageFileTest, ComSettings)
{
    QString timeout = "stale";
    // With no file the port reads 0 and the timeout is cleared, not left holding "stale".
    EXPECT_EQ(ReadComSettings("Info.ini", timeout), 0);
    EXPECT_EQ(timeout, "");
    ASSERT_TRUE(WriteComSettings("Info.ini", 3, "500"));
    EXPECT_EQ(ReadComSettings("Info.ini", timeout), 3);
    EXPECT_EQ(timeout, "500");
    // "12345x" reads as port 1234 and "123456" as timeout "1234": both are cut to four characters
    // before use, so the trailing x never matters.
    EXPECT_TRUE(WriteProfileString(path("Info.ini"), "COM", "port", "12345x"));
    EXPECT_TRUE(WriteProfileString(path("Info.ini"), "COM", "timeout", "123456"));
    EXPECT_EQ(ReadComSettings("Info.ini", timeout), 1234); // at most four characters
    EXPECT_EQ(timeout, "1234");
    // Writing the COM settings leaves Info.ini readable by its owner only.
    EXPECT_TRUE(isOwnerOnly(path("Info.ini")));
}

} // namespace
