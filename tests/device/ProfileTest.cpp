#include "FileFixture.h"

#include "device/files/IniDoc.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"

#include "support/Eventually.h"

#include <QCoreApplication>

#include <QFileInfo>

#include <algorithm>
#include <thread>

#include <sys/stat.h>
#include <time.h>

using namespace slate;

namespace {

class ProfileTest : public test::FileFixture {};

TEST_F(ProfileTest, LooksUpAsThePrivateProfileFunctionsDid)
{
    const QString file = path("p.ini");
    writeBytes(file, "top=ignored\r\n"
                     "[Setting]\r\n"
                     "  Language = English  \r\n"
                     "language=second\r\n"
                     "Quoted=\"a b\"\r\n"
                     "Half=\"a\r\n"
                     "Empty=\r\n"
                     "[setting]\r\n"
                     "Other=in the second section of that name\r\n"
                     "[ String ]\r\n"
                     "IDS_1=x=y\r\n");
    struct Case {
        const char16_t *section, *key;
        QString value;
    } cases[] = {
        {u"SETTING", u"LANGUAGE", "English"}, // names without letter case, blanks trimmed
        {u"Setting", u"Quoted", "a b"},       // one pair of quotes removed
        {u"Setting", u"Half", "\"a"},
        {u"Setting", u"Empty", ""},
        {u"Setting", u"Other", "fallback"},  // only the first section of a name counts
        {u"Setting", u"top", "fallback"},    // keys before any section belong to none
        {u"String", u"IDS_1", "x=y"},
        {u"Missing", u"k", "fallback"},
    };
    // Sections are found as lookups reach them: any order gives the same answers.
    for (const bool reversed : {false, true}) {
        ForgetCachedProfile(file);
        if (reversed)
            std::reverse(std::begin(cases), std::end(cases));
        for (const auto &c : cases)
            EXPECT_EQ(ReadProfileString(file, c.section, c.key, "fallback"), c.value)
                << QString::fromUtf16(c.key).toStdString() << (reversed ? " (reversed)" : "");
    }
    EXPECT_EQ(ReadProfileString(file, u"Setting", u"Language", {}, 3), "Eng");
    EXPECT_EQ(ReadProfileString(path("missing.ini"), u"a", u"b", "d"), "d");
}

TEST_F(ProfileTest, ANewFileIsUTF16WithTheMark)
{
    const QString file = path("new.ini");
    ASSERT_TRUE(WriteProfileString(file, "Setting", "Language", "Русский"));
    EXPECT_EQ(readBytes(file), utf16(u"[Setting]\r\nLanguage=Русский\r\n"_qs));
}

TEST_F(ProfileTest, ARewriteChangesOnlyTheLineItSets)
{
    const QString file = path("p.ini");
    writeBytes(file, utf16(u"; kept\r\n[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nk=3\r\n"_qs));
    ASSERT_TRUE(WriteProfileString(file, "a", "K", "9"));    // existing key, other letter case
    ASSERT_TRUE(WriteProfileString(file, "A", "new", "4"));  // added after the section's last key
    ASSERT_TRUE(WriteProfileString(file, "C", "x", "5"));    // new section at the end
    EXPECT_EQ(readBytes(file),
              utf16(u"; kept\r\n[A]\r\nK=9\r\nj=2\r\nnew=4\r\n\r\n[B]\r\nk=3\r\n[C]\r\nx=5\r\n"_qs));
}

TEST_F(ProfileTest, KeepsTheFilesOwnEncoding)
{
    struct Case {
        const char *name;
        QByteArray before;
        const char *codePage;
        QString value;
        QByteArray after;
    } cases[] = {
        {"utf8", "[S]\nk=1\n", "CP1252", u"中"_qs, "[S]\r\nk=\xE4\xB8\xAD\r\n"},
        {"utf8 mark", "\xEF\xBB\xBF[S]\nk=1\n", "CP1252", "2", "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
        {"cp1251", "[S]\r\nn=\xCF\xF0\r\n", "CP1251", u"Да"_qs, "[S]\r\nn=\xC4\xE0\r\n"},
        // A character the code page cannot hold: the file becomes UTF-16LE, nothing is lost.
        {"cp1251 to utf16", "[S]\r\nn=\xCF\xF0\r\n", "CP1251", u"中"_qs,
         utf16(u"[S]\r\nn=中\r\n"_qs)},
        // Left in the code page, the rest of the file would read as UTF-8 ("Рђ" as "А").
        {"cp1251 passing for utf8", "[S]\r\nm=\xD0\x90\r\nn=\xCF\xF0\r\n", "CP1251", "x",
         utf16(u"[S]\r\nm=Рђ\r\nn=x\r\n"_qs)},
        // UTF-16 without its mark gets one; big-endian stays big-endian.
        {"utf16 no mark", utf16(u"[S]\r\np=Пароль\r\nk=1\r\n"_qs).mid(2), "CP1252", "2",
         utf16(u"[S]\r\np=Пароль\r\nk=2\r\n"_qs)},
        {"utf16be", utf16be(u"[S]\r\nk=1\r\n"_qs), "CP1252", u"中"_qs, utf16be(u"[S]\r\nk=中\r\n"_qs)},
        {"utf16be no mark", utf16be(u"[S]\r\nk=1\r\n"_qs, false), "CP1252", "2",
         utf16be(u"[S]\r\nk=2\r\n"_qs)},
    };
    for (const auto &c : cases) {
        platform::setLegacyCodePage(c.codePage);
        const QString file = path(QString::fromLatin1(c.name));
        writeBytes(file, c.before);
        ASSERT_TRUE(WriteProfileString(file, "S", c.name[0] == 'c' ? "n" : "k", c.value)) << c.name;
        EXPECT_EQ(readBytes(file), c.after) << c.name;
        EXPECT_EQ(ReadProfileString(file, u"S", c.name[0] == 'c' ? u"n" : u"k"), c.value) << c.name;
    }
}

TEST_F(ProfileTest, WritersOfOneFileNeverLoseEachOthersKeys)
{
    const QString file = path("shared.ini");
    constexpr int kKeys = 25;
    auto writer = [&](const QString &section) {
        for (int i = 0; i < kKeys; ++i)
            EXPECT_TRUE(WriteProfileString(file, section, QString::number(i), "v"));
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    for (const char16_t *section : {u"A", u"B"}) {
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(ReadProfileString(file, section, QString::number(i)), "v");
    }
}

TEST_F(ProfileTest, AValueCannotStartALineOfItsOwn)
{
    const QString file = path("p.ini");
    ASSERT_TRUE(WriteProfileString(file, "S", "k", QStringLiteral("a\r\n[Evil]\nx=1") + QChar(0) + "z"));
    EXPECT_EQ(ReadProfileString(file, u"S", u"k"), "a  [Evil] x=1 z");
    EXPECT_EQ(ReadProfileString(file, u"Evil", u"x", "none"), "none");
}

TEST_F(ProfileTest, AnUnreadableFileIsNotReplaced)
{
    const QString file = path("locked.ini");
    writeBytes(file, "[S]\r\nk=1\r\n");
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    if (QFile(file).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(WriteProfileString(file, "S", "j", "2"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(file), "[S]\r\nk=1\r\n");
}

TEST_F(ProfileTest, AFileOfNoTextIsReadButNeverRewritten)
{
    const QString file = path("garbage.ini");
    const QByteArray garbage = QByteArray("[S]\r\nk=1\r\n") + QByteArray("\x01\x02\0\x03\xFF\0\x04", 7);
    writeBytes(file, garbage);
    EXPECT_EQ(ReadProfileString(file, u"S", u"k"), "1");
    EXPECT_FALSE(WriteProfileString(file, "S", "k", "2"));
    IniDoc doc;
    doc.SetValue("S", "k", "3");
    EXPECT_FALSE(doc.SaveFile(file));
    EXPECT_EQ(readBytes(file), garbage);
}

TEST_F(ProfileTest, AFileTooLargeToBeOursIsNotReplaced)
{
    const QString file = path("huge.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxTextFileBytes + 1)); // sparse: no disk space used
    }
    EXPECT_EQ(ReadProfileString(file, u"S", u"k", "none"), "none");
    EXPECT_FALSE(WriteProfileString(file, "S", "k", "1"));
    EXPECT_EQ(QFileInfo(file).size(), kMaxTextFileBytes + 1);
}

// Lookups keep the parsed file, yet each sees the file as it is now: each
// step changes it one way and reads it back at once, within the same tick of
// the file system's clock.
TEST_F(ProfileTest, ALookupSeesTheFileAsItIsNow)
{
    const QString file = path("p.ini");
    const auto value = [&] { return ReadProfileString(file, u"S", u"k", "none"); };
    EXPECT_EQ(value(), "none");                          // missing
    writeBytes(file, "[S]\r\nk=1\r\n");
    EXPECT_EQ(value(), "1");                             // created
    writeBytes(file, "[S]\r\nk=2\r\n");
    EXPECT_EQ(value(), "2");                             // rewritten in place, same size
    ASSERT_TRUE(WriteProfileString(file, "S", "k", "3"));
    EXPECT_EQ(value(), "3");                             // written by the program
    IniDoc doc;
    doc.SetValue("S", "k", "4");
    ASSERT_TRUE(doc.SaveFile(path("q.ini")));
    ASSERT_TRUE(QFile::remove(file) && QFile::rename(path("q.ini"), file));
    EXPECT_EQ(value(), "4");                             // replaced by another file
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(value(), "none");                          // removed

    // Without a mark and not UTF-8: read in the code page of the language.
    writeBytes(file, "[S]\r\nk=\xCF\xF0\r\n");
    platform::setLegacyCodePage("CP1251");
    EXPECT_EQ(value(), u"Пр"_qs);
    platform::setLegacyCodePage("CP1252");
    EXPECT_EQ(value(), u"Ïð"_qs);
}

// On the application's thread the file is looked at once per turn of the
// event loop; another thread looks at every lookup.
TEST_F(ProfileTest, TheApplicationThreadSeesAChangeFromTheNextTurnOn)
{
    int argc = 1;
    char name[] = "ProfileTest";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString file = path("p.ini");
    writeBytes(file, "[S]\r\nk=1\r\n");
    // Read once the file system's clock has moved on, so the parsed file is kept.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    ASSERT_TRUE(test::Eventually([&st] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
    }));
    const auto value = [&] { return ReadProfileString(file, u"S", u"k", "none"); };
    EXPECT_EQ(value(), "1");

    writeBytes(file, "[S]\r\nk=22\r\n"); // by another program
    EXPECT_EQ(value(), "1");               // the same turn: not looked at again
    QString elsewhere;
    std::thread([&] { elsewhere = value(); }).join();
    EXPECT_EQ(elsewhere, "22");
    QCoreApplication::processEvents();     // the turn ends
    EXPECT_EQ(value(), "22");

    ASSERT_TRUE(WriteProfileString(file, "S", "k", "3"));
    EXPECT_EQ(value(), "3");                // the program's own write, in the same turn
}

TEST_F(ProfileTest, AValueTheFileAlreadyHoldsIsNotWrittenAgain)
{
    const QString file = path("p.ini");
    const QByteArray before = "[S]\r\n k = \"1\" \r\n";
    writeBytes(file, before);
    ASSERT_TRUE(WriteProfileString(file, "s", "K", "1"));
    EXPECT_EQ(readBytes(file), before); // reads back the same: left as it stands
    ASSERT_TRUE(WriteProfileString(file, "S", "k", " 1"));
    EXPECT_EQ(readBytes(file), "[S]\r\nk= 1\r\n"); // would read back otherwise
}

// An owner-only file is made so and stays so; one its owner opened to others
// keeps the mode they gave it.
TEST_F(ProfileTest, OwnerOnlyFilesAreMadeSoAndKeepTheModeGivenThem)
{
    const QString file = path("private.ini");
    ASSERT_TRUE(WriteProfileString(file, "S", "k", "1", FileAccess::OwnerOnly));
    EXPECT_TRUE(isOwnerOnly(file));
    ASSERT_TRUE(WriteProfileString(file, "S", "k", "2"));
    EXPECT_TRUE(isOwnerOnly(file));
    const QFileDevice::Permissions opened = QFile::permissions(file) | QFileDevice::ReadGroup
                                            | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, opened));
    ASSERT_TRUE(WriteProfileString(file, "S", "k", "3", FileAccess::OwnerOnly));
    EXPECT_EQ(QFile::permissions(file), opened);
    EXPECT_EQ(ReadProfileString(file, u"S", u"k"), "3");
}

} // namespace
