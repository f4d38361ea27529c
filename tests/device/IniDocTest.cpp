/*
 * Tests IniDoc, which gathers sections and keys in memory and writes them as UTF-16LE text after
 * an FF FE mark, and the ReadSeamsFromIni and ReadSplitTypeFromIni readers. The cases pin the
 * bytes written: sections in first-use order, keys in set order, repeated keys kept, CRLF line
 * ends, and numbers as QString::number writes them. Saving appends to a file that already exists,
 * first converting a file in the legacy code page to UTF-16.
 */
#include "FileFixture.h"

#include "device/files/IniDoc.h"

#include <limits>
#include <span>
#include <vector>

using namespace slate;

namespace {

class IniDocTest : public test::FileFixture {};

TEST_F(IniDocTest, AnEmptyDocumentMakesAFileOfTheMarkOnly)
{
    ASSERT_TRUE(IniDoc().SaveFile(path("empty.pro")));
    EXPECT_EQ(readBytes(path("empty.pro")), QByteArray("\xFF\xFE", 2));
}

TEST_F(IniDocTest, SectionsInFirstUseOrderKeysInSetOrder)
{
    IniDoc doc;
    doc.SetValue("A", "k", "1");
    doc.SetValue("B", "k", "2");
    doc.SetValue("A", "j", "3");
    ASSERT_TRUE(doc.SaveFile(path("order.pro")));
    // Each character is a low byte followed by a zero byte; the 25 characters give the explicit
    // length 2 + 2 * 25, which the embedded zeros require.
    const QByteArray expected("\xFF\xFE"
                              "[\0A\0]\0\r\0\n\0"
                              "k\0=\0" "1\0\r\0\n\0"
                              "j\0=\0" "3\0\r\0\n\0"
                              "[\0B\0]\0\r\0\n\0"
                              "k\0=\0" "2\0\r\0\n\0",
                              2 + 2 * 25);
    EXPECT_EQ(readBytes(path("order.pro")), expected);
}

TEST_F(IniDocTest, NamesKeepTheirCaseAndRepeatedKeysStay)
{
    IniDoc doc;
    doc.SetValue("A", "k", "1");
    // Section names match by case, so "a" opens a second section, while the repeated k in A adds a
    // line instead of replacing the first.
    doc.SetValue("a", "k", "2");
    doc.SetValue("A", "k", "3");
    EXPECT_EQ(doc.Text(), u"[A]\r\nk=1\r\nk=3\r\n[a]\r\nk=2\r\n"_qs);
}

// Numbers kept as numbers come out as QString::number writes them, among
// texts and dropped keys, in documents longer than one block of keys.
TEST_F(IniDocTest, NumbersAreWrittenAsTheirDigits)
{
    IniDoc doc;
    const qint64 numbers[] = {0, 7, -1, 65535, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    QString expected = QStringLiteral("[N]\r\n");
    // Each of the 100 rounds sets eight keys, which makes the document longer than one block; the
    // drop key set in every round must be gone after DropKeys.
    for (int round = 0; round < 100; ++round) {
        for (const qint64 n : numbers) {
            doc.SetNumber(QStringLiteral("N"), QStringLiteral("n"), n);
            expected += QStringLiteral("n=") + QString::number(n) + QStringLiteral("\r\n");
        }
        doc.SetValue(QStringLiteral("N"), QStringLiteral("drop"), QStringLiteral("x"));
        doc.SetValue(QStringLiteral("N"), QStringLiteral("t"), QStringLiteral("a b"));
        expected += QStringLiteral("t=a b\r\n");
    }
    doc.DropKeys([](const QString &key) { return key == u"drop"; });
    EXPECT_EQ(doc.Text(), expected);
}

// A run of numbers set in one call writes what setting them one by one
// writes: runs longer than one entry holds, runs among single keys of the
// same section, a section named again, dropped keys, line breaks in a key.
TEST_F(IniDocTest, ARunOfNumbersIsWrittenAsItsKeysOneByOne)
{
    std::vector<QString> keys;
    std::vector<qint64> values;
    for (int i = 0; i < 140; ++i) {
        // Every seventh key from index 3 is named drop, and odd indices get large negative values,
        // so runs mix dropped keys with wide numbers.
        keys.push_back(i % 7 == 3 ? QStringLiteral("drop%1").arg(i) : QStringLiteral("k%1").arg(i));
        values.push_back(i % 2 ? -qint64(i) * 1000003 : qint64(i));
    }
    // Key 5 holds a line break; with value -5 * 1000003 = -5000015, it is expected as the line "a
    // b=-5000015", so the break is written as a space, and only when the run reaches index 5.
    keys[5] = QStringLiteral("a\nb");
    // The lengths cover empty, one, a run below kMaxRun, exactly kMaxRun, one past it, and all 140
    // keys.
    const std::size_t lengths[] = {0, 1, 17, IniDoc::kMaxRun, IniDoc::kMaxRun + 1, 140};
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        IniDoc runs, single;
        for (IniDoc *doc : {&runs, &single}) {
            doc->SetValue(QStringLiteral("S"), QStringLiteral("before"), QStringLiteral("1"));
            doc->SetNumber(QStringLiteral("T"), QStringLiteral("other"), 2);
        }
        runs.SetNumbers(QStringLiteral("S"), std::span(keys).first(length), std::span(values).first(length));
        runs.SetNumbers(QStringLiteral("U"), std::span(keys).first(length), std::span(values).first(length));
        for (const QString &section : {QStringLiteral("S"), QStringLiteral("U")})
            for (std::size_t i = 0; i < length; ++i)
                single.SetNumber(section, keys[i], values[i]);
        for (IniDoc *doc : {&runs, &single}) {
            doc->SetValue(QStringLiteral("S"), QStringLiteral("after"), QStringLiteral("3"));
            doc->DropKeys([](const QString &key) { return key.startsWith(u"drop"); });
        }
        EXPECT_EQ(runs.Utf16LeWithMark(), single.Utf16LeWithMark());
        EXPECT_EQ(runs.Text().contains(u"\r\na b=-5000015\r\n"_qs), length > 5);
        EXPECT_EQ(runs.Text().contains(u"drop"_qs), false);
    }
}

TEST_F(IniDocTest, SavingTwiceAppendsWithoutASecondMark)
{
    IniDoc doc;
    doc.SetValue("S", "k", "中");
    ASSERT_TRUE(doc.SaveFile(path("twice.pro")));
    ASSERT_TRUE(doc.SaveFile(path("twice.pro")));
    // The second save writes the document again after the first copy, with the mark only at the
    // start.
    EXPECT_EQ(readBytes(path("twice.pro")), utf16(u"[S]\r\nk=中\r\n[S]\r\nk=中\r\n"_qs));
}

TEST_F(IniDocTest, AFileOfAnotherEncodingBecomesUTF16Whole)
{
    platform::setLegacyCodePage("CP1251");
    // A file with no mark is read through the legacy code page; the save rewrites it whole as
    // UTF-16LE and ends its last line before the new section.
    writeBytes(path("old.pro"), "[Old]\r\nname=\xCF\xF0"); // no line end at the close
    IniDoc doc;
    doc.SetValue("New", "k", "1");
    ASSERT_TRUE(doc.SaveFile(path("old.pro")));
    EXPECT_EQ(readBytes(path("old.pro")), utf16(u"[Old]\r\nname=Пр\r\n[New]\r\nk=1\r\n"_qs));
}

TEST_F(IniDocTest, NoTextAddsALine)
{
    IniDoc doc;
    doc.SetValue("S\n", "k\r", QStringLiteral("a\r\n[X]") + QChar(0));
    ASSERT_TRUE(doc.SaveFile(path("lines.pro")));
    // Every CR, LF and NUL in a section, key or value comes out as a space, so no text can start a
    // new line or section.
    EXPECT_EQ(readBytes(path("lines.pro")), utf16(u"[S ]\r\nk =a  [X] \r\n"_qs));
}

TEST_F(IniDocTest, AFailedSaveReportsIt)
{
    IniDoc doc;
    doc.SetValue("S", "k", "1");
    EXPECT_FALSE(doc.SaveFile(path("no/such/folder/x.pro")));
    // The failed open leaves the document as it was, so the next save writes the same key.
    EXPECT_TRUE(doc.SaveFile(path("x.pro"))); // the document can be saved again
}

TEST_F(IniDocTest, ReadsSeamsAndSplitTypes)
{
    // 4660 is the decimal form of the port id 0x1234.
    writeBytes(path("seams.pro"), utf16(u"[4660]\r\nLEFTSEAM=12\r\nTOPSEAM= -3x\r\nRIGHTSEAM=abc\r\n"
                                        u"WNDSPLITTYPE=12\r\n[1]\r\nWNDSPLITTYPE=13\r\n"
                                        u"[2]\r\nWNDSPLITTYPE=-1\r\n[3]\r\nLEFTSEAM=1234567890\r\n"_qs));
    int left = -1, top = -1, right = -1, bottom = -1;
    // In section 4660, "12" reads as 12, " -3x" reads as -3 past the leading space and up to the
    // trailing letter, "abc" gives 0, and the missing BOTTOMSEAM is set to 0.
    ReadSeamsFromIni(0x1234, left, top, right, bottom, path("seams.pro"));
    EXPECT_EQ(left, 12);
    EXPECT_EQ(top, -3);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(bottom, 0);
    ReadSeamsFromIni(3, left, top, right, bottom, path("seams.pro"));
    EXPECT_EQ(left, 123456789); // at most nine characters are read
    EXPECT_EQ(ReadSplitTypeFromIni(0x1234, path("seams.pro")), 12);
    // Split types 13 and -1 both come back as 0, as does a file that is not there.
    EXPECT_EQ(ReadSplitTypeFromIni(1, path("seams.pro")), 0);
    EXPECT_EQ(ReadSplitTypeFromIni(2, path("seams.pro")), 0);
    EXPECT_EQ(ReadSplitTypeFromIni(9, path("missing.pro")), 0);
}

} // namespace
