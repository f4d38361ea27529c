#include "FileFixture.h"

#include "device/files/LanguageFile.h"
#include "device/files/Profile.h"
#include "support/ReadOnlyFolder.h"

#include <QDateTime>

#include <sys/stat.h>
#include <unistd.h>

using namespace slate;

namespace {

class SettingsFileTest : public test::FileFixture {
protected:
    void TearDown() override
    {
        platform::setShippedFilesFolder({});
        FileFixture::TearDown();
    }
    QString folder() const { return QFileInfo(path("Info.ini")).absolutePath(); }
    static mode_t modeOf(const QString &file)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
    const QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(1, 2, 3));
};

TEST_F(SettingsFileTest, OnlyAFileOfNoTextIsSetAside)
{
    const QByteArray garbage("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    struct Case {
        const char *name;
        QByteArray bytes; // empty: no file
        DamagedSettings::Outcome outcome;
    } cases[] = {
        {"missing", {}, DamagedSettings::None},
        {"utf8", "[Setting]\r\nLanguage=Russian\r\n", DamagedSettings::None},
        {"utf16 without mark", utf16(u"[Setting]\r\nLanguage=Russian\r\n"_qs).mid(2), DamagedSettings::None},
        {"blank lines", "\r\n \r\n", DamagedSettings::None},
        // Text, yet nothing of it is a setting: the wrong reading of a file
        // whose every setting would be lost.
        {"no header and no key", "settings of an older installation\r\n", DamagedSettings::KeptAside},
        {"8-bit lines after FF FE", "\xFF\xFE[A]\r\nB=1\r\n", DamagedSettings::KeptAside},
        {"garbage", garbage, DamagedSettings::KeptAside},
    };
    for (const auto &c : cases) {
        const QString file = path("Info.ini");
        for (const QString &name : QDir(folder()).entryList({"Info.ini*"}))
            QFile::remove(path(name));
        if (!c.bytes.isEmpty())
            writeBytes(file, c.bytes);
        const DamagedSettings result = SetAsideDamagedSettings(file, now);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome == DamagedSettings::KeptAside) {
            EXPECT_EQ(result.keptAs, path("Info.ini.damaged-20261213-010203"));
            EXPECT_EQ(readBytes(result.keptAs), c.bytes);
            EXPECT_FALSE(QFileInfo::exists(file));
        } else {
            EXPECT_EQ(readBytes(file), c.bytes) << c.name;
        }
    }
    // A second damaged file the same second does not replace the first.
    writeBytes(path("Info.ini"), garbage + "2");
    EXPECT_EQ(SetAsideDamagedSettings(path("Info.ini"), now).keptAs,
              path("Info.ini.damaged-20261213-010203-2"));
    EXPECT_EQ(readBytes(path("Info.ini.damaged-20261213-010203")), garbage);
}

// Only a line that cannot be read is damage: longer than any setting, or
// holding bytes no text holds. The file is written anew without it in its
// own encoding, keeping its mode, and what stood under such a header goes
// with it up to the next header.
TEST_F(SettingsFileTest, OnlyLinesThatCannotBeReadAreLeftOut)
{
    const QString fits = QStringLiteral("K=") + QString(4093, QLatin1Char('v')); // 4095 characters
    const QString over = fits + QLatin1Char('v');
    const QString header = QLatin1Char('[') + QString(4095, QLatin1Char('S')) + QLatin1Char(']');
    const QByteArray nul(1, '\0');
    platform::setLegacyCodePage("CP1252");
    struct Case {
        const char *name;
        QByteArray bytes;
        QByteArray after; // empty: left as it was
    } cases[] = {
        {"at the limit", ("[A]\r\n" + fits + "\r\n").toUtf8(), {}},
        {"past it", ("[A]\r\n" + over + "\r\nB=1\r\n").toUtf8(), "[A]\r\nB=1\r\n"},
        {"the last line, without its end", ("[A]\r\nB=1\r\n" + over).toUtf8(), "[A]\r\nB=1\r\n"},
        {"an overlong header", ("[A]\r\nB=1\r\n" + header + "\r\nC=2\r\n[D]\r\nE=3\r\n").toUtf8(),
         "[A]\r\nB=1\r\n[D]\r\nE=3\r\n"},
        {"UTF-16", utf16("[A]\r\n" + over + "\r\nB=1\r\n"), utf16(u"[A]\r\nB=1\r\n"_qs)},
        {"a NUL in a value", "[A]\r\nPassword=x" + nul + "y\r\nB=1\r\n", "[A]\r\nB=1\r\n"},
        {"a control character in a header", "[A]\r\nB=1\r\n[C\x01]\r\nC=2\r\n[D]\r\nE=3\r\n",
         "[A]\r\nB=1\r\n[D]\r\nE=3\r\n"},
        {"UTF-16 with a NUL", utf16(u"[A]\r\nP=x"_qs + QChar(0) + u"y\r\nB=1\r\n"_qs), utf16(u"[A]\r\nB=1\r\n"_qs)},
        {"a legacy code page with a NUL", "[A]\r\nN=Caf\xE9\r\nP=" + nul + "\r\nB=1\r\n",
         "[A]\r\nN=Caf\xE9\r\nB=1\r\n"},
        // Begun by the bytes of UTF-16BE's mark ("юя" in CP1251), its NUL before a
        // line feed byte is no 00 0A character: the lines are 8-bit text.
        {"a code page beginning as FE FF, a NUL just before a line feed",
         "\xFE\xFF[A]\r\nP=" + nul + "\nB=1\r\n", "[A]\r\nB=1\r\n"},
        // Its first line left out, the next would begin with what UTF-16's mark is.
        {"a legacy code page, then what reads as a mark", "P=" + nul + "\r\n\xFE\xFFN=1\r\n[A]\r\nB=1\r\n",
         utf16(u"\u00FE\u00FFN=1\r\n[A]\r\nB=1\r\n"_qs)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(folder()).entryList({"Info.ini*"}))
            QFile::remove(path(name));
        writeBytes(path("Info.ini"), c.bytes);
        ASSERT_TRUE(QFile::setPermissions(path("Info.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                                | QFileDevice::ReadOther));
        const DamagedSettings result = SetAsideDamagedSettings(path("Info.ini"), now);
        if (c.after.isEmpty()) {
            EXPECT_EQ(result.outcome, DamagedSettings::None);
            EXPECT_EQ(readBytes(path("Info.ini")), c.bytes);
            continue;
        }
        EXPECT_EQ(result.outcome, DamagedSettings::LinesLeftOut);
        EXPECT_EQ(readBytes(result.keptAs), c.bytes);
        EXPECT_EQ(readBytes(path("Info.ini")), c.after);
        EXPECT_EQ(modeOf(path("Info.ini")), 0664u);
        EXPECT_EQ(Settings().Read(u"A", u"B"), "1");
    }
}

// A file too large to be read whole (a line of 33 million characters in the
// program's own UTF-16) keeps its other settings too, read in pieces.
TEST_F(SettingsFileTest, AFileTooLargeToReadWholeKeepsItsOtherSettings)
{
    const QString before = QStringLiteral("[Setting]\r\nLanguage=Russian\r\n[NetWork]\r\nIP=127.0.0.2\r\nJunk=");
    const QString after = QStringLiteral("\r\n[Project]\r\nFilePath=/walls/Hall.pro\r\n");
    qint64 size = 0;
    {
        QFile file(path("Info.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        size += file.write(utf16(before));
        const QByteArray piece = utf16(QString(1 << 20, QLatin1Char('x'))).mid(2);
        for (int n = 0; n < 33; ++n)
            size += file.write(piece);
        size += file.write(utf16(after).mid(2));
    }
    ASSERT_GT(size, kMaxTextFileBytes);
    const DamagedSettings result = SetAsideDamagedSettings(path("Info.ini"), now);
    ASSERT_EQ(result.outcome, DamagedSettings::LinesLeftOut);
    EXPECT_EQ(QFileInfo(result.keptAs).size(), size);
    EXPECT_EQ(readBytes(path("Info.ini")),
              utf16(u"[Setting]\r\nLanguage=Russian\r\n[NetWork]\r\nIP=127.0.0.2\r\n[Project]\r\n"
                    u"FilePath=/walls/Hall.pro\r\n"_qs));
    EXPECT_EQ(Settings().Language(), "Russian");
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.2");
    EXPECT_EQ(Settings().ProjectFilePath(), "/walls/Hall.pro");
}

// A settings file the program makes is its owner's alone; one already there
// keeps its mode, owner and group, rewritten by a setting or by the
// start-up's repair.
TEST_F(SettingsFileTest, AnExistingFileKeepsItsModeOwnerAndGroup)
{
    ASSERT_TRUE(Settings().WriteNetworkIp(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(modeOf(path("Info.ini")), 0600u);

    const bool root = ::geteuid() == 0;
    const QByteArray native = QFile::encodeName(path("Info.ini"));
    ASSERT_EQ(::chmod(native.constData(), 0664), 0);
    if (root) {
        ASSERT_EQ(::chown(native.constData(), 4321, 8765), 0);
    }
    const auto keptAsIt = [&native, root] {
        struct stat info {};
        ASSERT_EQ(::stat(native.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0664u);
        if (root) {
            EXPECT_EQ(info.st_uid, uid_t(4321));
            EXPECT_EQ(info.st_gid, gid_t(8765));
        }
    };
    ASSERT_TRUE(Settings().WriteNetworkIp(QStringLiteral("127.0.0.3")));
    keptAsIt();
    writeBytes(path("Info.ini"), "[NetWork]\r\nIP=127.0.0.4\r\nJunk=\x01\r\n");
    ASSERT_EQ(SetAsideDamagedSettings(path("Info.ini"), now).outcome, DamagedSettings::LinesLeftOut);
    EXPECT_EQ(Settings().NetworkIp(), "127.0.0.4");
    keptAsIt();
}

TEST_F(SettingsFileTest, ADamagedFileThatCannotBeMovedIsNeverWritten)
{
    const QByteArray garbage = QByteArray("[authority]\r\npassword=") + QByteArray("\0\x01\x02", 3);
    writeBytes(path("Info.ini"), garbage);
    QFile::setPermissions(path("Info.ini"), QFile::ReadOwner | QFile::ReadOther);
    {
        testing_support::ReadOnlyFolder readOnly(folder());
        EXPECT_EQ(SetAsideDamagedSettings(path("Info.ini"), now).outcome, DamagedSettings::Unreadable);
        EXPECT_FALSE(Settings().Write("Setting", "Language", "English"));
    }
    EXPECT_EQ(readBytes(path("Info.ini")), garbage);
}

TEST_F(SettingsFileTest, ShippedFilesServeWhileTheFolderHasNoCopies)
{
    QTemporaryDir shipped;
    writeBytes(shipped.filePath("Defaults.ini"), "[authority]\r\npassword=shipped\r\n");
    writeBytes(shipped.filePath("Language/Russian.ini"),
               utf16(u"[Setting]\r\nLanguage=Russian\r\n[String]\r\nIDS_TIPS=Подсказка\r\n"_qs));
    platform::setShippedFilesFolder(shipped.path());

    EXPECT_EQ(DefaultSettings().Read(u"authority", u"password"), "shipped");
    InitLanguage("Russian");
    EXPECT_EQ(LanguageFilePath(), shipped.filePath("Language/Russian.ini"));
    EXPECT_EQ(LoadLangString(u"IDS_TIPS"), u"Подсказка"_qs);

    // The folder's own copies win once they are there.
    writeBytes(path("Defaults.ini"), "[authority]\r\npassword=own\r\n");
    writeBytes(path("Language/Russian.ini"), utf16(u"[Setting]\r\nLanguage=Russian\r\n"_qs));
    EXPECT_EQ(DefaultSettings().Read(u"authority", u"password"), "own");
    InitLanguage("Russian");
    EXPECT_EQ(LanguageFilePath(), path("Language/Russian.ini"));
}

TEST_F(SettingsFileTest, WritingIntoTheFolderIsTriedNotGuessed)
{
    EXPECT_TRUE(platform::isProgramFolderWritable());
    {
        testing_support::ReadOnlyFolder readOnly(folder());
        EXPECT_FALSE(platform::isProgramFolderWritable());
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).isEmpty()); // the probe is gone
}

} // namespace
