#include "FileFixture.h"

#include "device/files/TextFile.h"
#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace slate;

namespace {

class TextFileTest : public test::FileFixture {};

TEST_F(TextFileTest, DetectsTheEncodingOfEachFile)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *codePage; // the legacy code page in force
        QString text;
        TextEncoding encoding;
    } cases[] = {
        {"utf16 with mark", utf16(u"a\r\nПривет 中文"_qs), "CP1252", u"a\r\nПривет 中文"_qs,
         TextEncoding::Utf16Le},
        {"utf8", QByteArray("a\r\n\xD0\x9F\xD1\x80\xE4\xB8\xAD"), "CP1252", u"a\r\nПр中"_qs,
         TextEncoding::Utf8},
        {"utf8 with mark", QByteArray("\xEF\xBB\xBF" "k=v"), "CP936", u"k=v"_qs, TextEncoding::Utf8},
        {"cp936", QByteArray("k=\xD6\xD0\xCE\xC4"), "CP936", u"k=中文"_qs, TextEncoding::CodePage},
        {"cp1251", QByteArray("k=\xCF\xF0\xE8\xE2\xE5\xF2"), "CP1251", u"k=Привет"_qs,
         TextEncoding::CodePage},
        {"cp1252", QByteArray("caf\xE9"), "CP1252", u"café"_qs, TextEncoding::CodePage},
        {"utf16be mark", utf16be(u"a\r\nПр中"_qs), "CP1252", u"a\r\nПр中"_qs, TextEncoding::Utf16Be},
        // Without a mark the NULs of the ASCII characters tell the byte order;
        // U+4E00 puts one on the other side.
        {"utf16le no mark", utf16(u"[S]\r\nk=一中"_qs).mid(2), "CP1252", u"[S]\r\nk=一中"_qs,
         TextEncoding::Utf16Le},
        {"utf16be no mark", utf16be(u"[S]\r\nk=一中"_qs, false), "CP1252", u"[S]\r\nk=一中"_qs,
         TextEncoding::Utf16Be},
        // A code page whose first characters have the bytes FE FF: its lines
        // end in line feed bytes, never in the 00 0A of UTF-16BE. The two
        // bytes stand where a mark goes and are left out as one is.
        {"cp1252 beginning as FE FF", QByteArray("\xFE\xFF[Setting]\r\nk=caf\xE9\r\n"), "CP1252",
         u"[Setting]\r\nk=café\r\n"_qs, TextEncoding::CodePage},
        {"cp1251 beginning as FE FF", QByteArray("\xFE\xFFk=\xCF\xF0\n"), "CP1251", u"k=Пр\n"_qs,
         TextEncoding::CodePage},
        {"cp1251 beginning as FE FF, a NUL before a line end",
         QByteArray("\xFE\xFF[S]\r\nk=\xCF\0\r\n", 13), "CP1251", u"[S]\r\nk=П\u0000\r\n"_qs,
         TextEncoding::CodePage},
        {"utf16be mark, a character with a line feed byte", utf16be(u"k=上\r\n"_qs), "CP1252", u"k=上\r\n"_qs,
         TextEncoding::Utf16Be},
        // The program's own UTF-16LE reads back whatever its units' bytes.
        {"utf16le mark, a unit with a line feed byte", QByteArray("\xFF\xFE\x0A\x2B\x2D\x4E"), "CP1252",
         u"\u2B0A\u4E2D"_qs, TextEncoding::Utf16Le},
        {"utf16le mark, 8-bit lines after it", QByteArray("\xFF\xFEk=\r\n"), "CP1252", u"\u3D6B\u0A0D"_qs,
         TextEncoding::Utf16Le},
        {"utf16be mark, no ASCII", utf16be(u"中文"_qs), "CP1252", u"中文"_qs, TextEncoding::Utf16Be},
        {"empty", QByteArray(), "CP1252", QString(), TextEncoding::Utf8},
        {"mark only", QByteArray("\xFF\xFE"), "CP1252", QString(), TextEncoding::Utf16Le},
    };
    for (const auto &c : cases) {
        platform::setLegacyCodePage(c.codePage);
        const QString file = path(QString::fromLatin1(c.name));
        writeBytes(file, c.bytes);
        const auto decoded = TextFile::Read(file);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->text, c.text) << c.name;
        EXPECT_EQ(decoded->encoding, c.encoding) << c.name;
    }
}

TEST_F(TextFileTest, BytesThatAreNoTextAreNotReliable)
{
    const auto withNuls = [](QByteArray bytes, std::initializer_list<int> at) {
        for (int i : at)
            bytes[i] = '\0';
        return bytes;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        bool reliable;
    } cases[] = {
        {"plain", "[S]\r\n\tk=1\r\n", true},
        {"utf16 without mark", utf16(u"[S]\r\nk=1"_qs).mid(2), true},
        {"nul in utf8", QByteArray("[S]\nk=\0\n", 8), false},
        {"two nuls in a long text", withNuls("[Setting]\r\nLanguage=English\r\nKey=Value\r\n\r\n", {10, 20}), false},
        {"nuls on both sides", QByteArray("\x01\0\0\x02\x03\0\0\x04", 8), false},
        {"odd length with nuls", QByteArray("[\0S\0]", 5), false},
        {"control bytes", "[S]\nk=\x01\x02\x7F\x1B", false},
        {"utf16 with control", utf16(u"k=\u0002"_qs), false},
        {"utf16 cut short", utf16(u"k=1"_qs) + 'x', false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeText(c.bytes).reliable, c.reliable) << c.name;
}

TEST_F(TextFileTest, UndefinedBytesOfACodePageAreMarkedNotDropped)
{
    // 0x98 is undefined in CP1251; 0x81 alone is a cut-off CP936 lead byte.
    platform::setLegacyCodePage("CP1251");
    EXPECT_EQ(DecodeText(QByteArray("a\x98" "b\xFF")).text, u"a\uFFFDbя"_qs);
    platform::setLegacyCodePage("CP936");
    EXPECT_EQ(DecodeText(QByteArray("ab\x81")).text, u"ab\uFFFD"_qs);
}

TEST_F(TextFileTest, SplitsLinesAtLineFeeds)
{
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {u"a\r\nb"_qs, {"a", "b"}},
        {u"a\nb\n"_qs, {"a", "b"}},
        {u"a\r"_qs, {"a"}},
        {u"a\rb\r\n"_qs, {"a\rb"}},
        {u"\r\n\r\n"_qs, {"", ""}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text.toStdString();
}

TEST_F(TextFileTest, UTF16AndLegacyFilesReadAsTheSameLines)
{
    writeBytes(path("w.txt"), utf16(u"a\r\nb"_qs));
    writeBytes(path("a.txt"), "a\r\nb");
    EXPECT_EQ(TextFile::ReadLines(path("w.txt")), QStringList({"a", "b"}));
    EXPECT_EQ(TextFile::ReadLines(path("a.txt")), QStringList({"a", "b"}));
}

TEST_F(TextFileTest, LongLinesStayWhole)
{
    writeBytes(path("long.txt"), QByteArray(5000, 'x') + "\r\nend");
    const auto lines = TextFile::ReadLines(path("long.txt"));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(0).size(), 5000);
}

TEST_F(TextFileTest, WritesUTF16WithOneMarkAndReplacesWhole)
{
    ASSERT_TRUE(TextFile::WriteUtf16Lines(path("out.txt"), {"one", "два"}));
    EXPECT_EQ(readBytes(path("out.txt")), utf16(u"one\r\nдва\r\n"_qs));
    ASSERT_TRUE(TextFile::WriteUtf16Lines(path("out.txt"), {"x"}));
    EXPECT_EQ(readBytes(path("out.txt")), utf16(u"x\r\n"_qs));
}

TEST_F(TextFileTest, MissingOrUnwritablePathsFail)
{
    EXPECT_FALSE(TextFile::Read(path("missing.txt")));
    EXPECT_FALSE(TextFile::WriteUtf16Lines(path("no/such/folder/out.txt"), {"x"}));
}

// A link in the file's place is written through, as editors do: the file
// it leads to is replaced and the link stays.
TEST_F(TextFileTest, ALinkInPlaceOfTheFileIsWrittenThrough)
{
    writeBytes(path("shared/target.ini"), "keep");
    ASSERT_TRUE(QFile::link(path("shared/target.ini"), path("Info.ini")));
    EXPECT_TRUE(TextFile::WriteBytes(path("Info.ini"), "new"));
    EXPECT_EQ(readBytes(path("shared/target.ini")), QByteArray("new"));
    EXPECT_EQ(QFileInfo(path("Info.ini")).symLinkTarget(), path("shared/target.ini"));
}

// A write removes what killed writes of its file left beside it, and
// neither the temporary of a write of it still at work nor anything the
// operator keeps there, however it is named.
TEST_F(TextFileTest, AWriteRemovesOnlyWhatKilledWritesOfItsFileLeft)
{
    writeBytes(path("Info.ini"), "old");
    test::HeldWrite stillWriting(path("Info.ini"));
    ASSERT_FALSE(stillWriting.Temporary().isEmpty());
    const QString killed = test::LeaveUnheldTemporary(path("Info.ini"));
    ASSERT_FALSE(killed.isEmpty());
    QStringList kept = {path("Defaults.ini") + QFileInfo(killed).fileName().mid(8)};
    for (const QString &ending : test::OperatorCopyEndings())
        kept << path("Info.ini" + ending);
    for (const QString &file : kept)
        ASSERT_TRUE(test::Leave(file)) << file.toStdString();
    ASSERT_TRUE(TextFile::WriteBytes(path("Info.ini"), "new"));
    EXPECT_EQ(readBytes(path("Info.ini")), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(stillWriting.Temporary()));
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(stillWriting.Release());
}

// A file the operator made read-only is not replaced, whoever runs the
// program, and the write says why.
TEST_F(TextFileTest, AReadOnlyFileIsNotWrittenOver)
{
    writeBytes(path("Hall.pro"), "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(path("Hall.pro")).constData(), 0444), 0);
    platform::FileWriteFailure failure;
    EXPECT_FALSE(TextFile::WriteBytes(path("Hall.pro"), "new", std::nullopt, &failure));
    EXPECT_EQ(failure.kind, platform::FileWriteFailure::Kind::ReadOnly);
    EXPECT_EQ(readBytes(path("Hall.pro")), QByteArray("keep"));
    EXPECT_EQ(QFileInfo(path("Hall.pro")).absoluteDir().entryList({"Hall.pro*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList{"Hall.pro"});
}

// Nothing that is not a regular file is read, and nothing waits for the
// other end of a pipe that never comes.
TEST_F(TextFileTest, OnlyRegularFilesAreReadWithoutWaiting)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo.ini")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.ini"), path("link.ini")));
    QDir().mkpath(path("folder.ini"));
    writeBytes(path("plain.ini"), "[A]\nB=1\n");
    ASSERT_TRUE(QFile::link(path("plain.ini"), path("link-to-plain.ini")));
    EXPECT_FALSE(TextFile::Read(path("fifo.ini")));
    EXPECT_FALSE(TextFile::Read(path("link.ini")));
    EXPECT_FALSE(TextFile::Read(path("folder.ini")));
    EXPECT_FALSE(TextFile::Read(QStringLiteral("/dev/zero")));
    ASSERT_TRUE(TextFile::Read(path("link-to-plain.ini")));
    EXPECT_EQ(TextFile::Read(path("link-to-plain.ini"))->text, QStringLiteral("[A]\nB=1\n"));
}

} // namespace
