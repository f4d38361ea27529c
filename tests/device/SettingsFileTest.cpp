#include "FileFixture.h"

#include "device/files/LanguageFile.h"
#include "device/files/Profile.h"
#include "support/ReadOnlyFolder.h"

#include <QDateTime>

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
        {"garbage", garbage, DamagedSettings::KeptAside},
    };
    for (const auto &c : cases) {
        const QString file = path("Info.ini");
        QFile::remove(file);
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

// Only a line longer than any setting is damage; the file is written anew
// without it in its own encoding, and what stood under an overlong header
// goes with it up to the next header.
TEST_F(SettingsFileTest, OnlyLinesLongerThanAnySettingAreLeftOut)
{
    const QString fits = QStringLiteral("K=") + QString(4093, QLatin1Char('v')); // 4095 characters
    const QString over = fits + QLatin1Char('v');
    const QString header = QLatin1Char('[') + QString(4095, QLatin1Char('S')) + QLatin1Char(']');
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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : QDir(folder()).entryList({"Info.ini*"}))
            QFile::remove(path(name));
        writeBytes(path("Info.ini"), c.bytes);
        const DamagedSettings result = SetAsideDamagedSettings(path("Info.ini"), now);
        if (c.after.isEmpty()) {
            EXPECT_EQ(result.outcome, DamagedSettings::None);
            EXPECT_EQ(readBytes(path("Info.ini")), c.bytes);
            continue;
        }
        EXPECT_EQ(result.outcome, DamagedSettings::LinesLeftOut);
        EXPECT_EQ(readBytes(result.keptAs), c.bytes);
        EXPECT_EQ(readBytes(path("Info.ini")), c.after);
        EXPECT_TRUE(isOwnerOnly(path("Info.ini")));
        EXPECT_EQ(Settings().Read(u"A", u"B"), "1");
    }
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
