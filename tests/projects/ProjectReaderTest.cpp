/*
 * Tests ProjectReader, which splits project text into bracketed sections and key=value lines and
 * hands each entry to the section readers registered for its family. RecordingReader turns every
 * entry into a "family/number key=value" string, and read runs one text through a fresh
 * ProjectReader and returns those strings, so most cases compare plain string lists. The cases
 * cover line splitting, first-wins rules for repeated keys and sections, overlong lines and a
 * bound on characters searched, leading-number parsing, key splitting, and lookups of whole-name
 * sections such as 4660. The last test registers the real project sections and wraps each of their
 * readers in a SectionSpy to see which headers reach any reader.
 */
#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProjectReader.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/InputProjectSection.h"
#include "layers/LayerGroupProjectSection.h"
#include "layers/LayerProjectSection.h"
#include "outputs/MpipProjectSection.h"
#include "overlays/LogoProjectSection.h"
#include "projects/ProjectSectionRegistry.h"
#include "projects/SceneListSection.h"
#include "projects/ScreenSections.h"

#include <QSet>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace slate {
namespace {

// Records what reaches it, as "family/number key=value".
class RecordingReader : public ProjectSectionReader {
public:
    // The family and number come from the header, not the line: under [LAYER-3] the line "LAYERHS
    // = 5" is recorded as "LAYER/3 LAYERHS = 5", blanks and all.
    void Entry(const ProjectEntry &entry, ProjectLoadReport &) override
    {
        entries.push_back(entry.family.toString() + QLatin1Char('/') + QString::number(entry.number) +
                          QLatin1Char(' ') + entry.key.toString() + QLatin1Char('=') + entry.value.toString());
    }
    // Only the section named 4660 is claimed for lookup; the cases show that "[ 4660 ]" matches
    // too, so the name arrives here already trimmed.
    bool LooksUp(QStringView section) const override { return section == u"4660"; }
    void Lookup(QStringView, QStringView key, QStringView value, ProjectLoadReport &) override
    {
        // The key compares without letter case, and each matching call overwrites finishedSeam, so
        // cases expecting the first value show that the reader passes on only the first matching
        // key.
        if (key.compare(u"leftseam", Qt::CaseInsensitive) == 0)
            finishedSeam = value.toString();
    }
    // Apply has nothing to do because these tests only check what reading delivers.
    void Apply(ProjectLoadReport &) override {}

    // One string per entry, in the order the reader passes them on.
    QStringList entries;
    // Stays empty unless a LEFTSEAM key arrives through Lookup.
    QString finishedSeam;
};

// A new ProjectReader and recorder are made on every call, so no section or key seen in one case
// can count as a repeat in the next.
QStringList read(const QString &text, const QStringList &families, ProjectLoadReport *reportOut = nullptr)
{
    RecordingReader recorder;
    ProjectReader reader;
    // The recorder gets entries only for the listed families; entries of any other family are
    // dropped.
    reader.AddReader(families, &recorder);
    ProjectLoadReport report;
    reader.ReadText(text, report);
    // The report is copied out only when a caller asks for it, such as the repeated-section test
    // that checks skip counts.
    if (reportOut)
        *reportOut = report;
    return recorder.entries;
}

// A text, the families read, and the entries that must arrive.
struct ReadCase {
    // Printed with each failed comparison so the failing case can be told apart.
    const char *name;
    QString text;
    QStringList families;
    QStringList expected;
};

// Every case runs through its own read call, and a failure names the case instead of only its
// position.
void expectEntries(const std::vector<ReadCase> &cases)
{
    for (const ReadCase &c : cases)
        EXPECT_EQ(read(c.text, c.families), c.expected) << c.name;
}

TEST(ProjectReaderTest, LineRules)
{
    // "[LAYER-x]" arrives as number 0, the same value LeadingInt gives for "x", and "[LAYER--5]"
    // arrives as -5, because the part after the first dash is read as a leading number.
    const std::vector<ReadCase> cases = {
        {"entry split at the first equals sign, nothing trimmed", "[LAYER-3]\r\nLAYERHS = 5\r\nA=b=c\r\n",
         {"LAYER"}, {"LAYER/3 LAYERHS = 5", "LAYER/3 A=b=c"}},
        {"names compare with letter case", "[layer-3]\r\nLAYERHS=1\r\n[LAYER-4]\r\nLAYERHS=2\r\n", {"LAYER"},
         {"LAYER/4 LAYERHS=2"}},
        {"a line without equals sign is an empty entry", "[LAYER-1]\r\njunk\r\n", {"LAYER"}, {"LAYER/1 ="}},
        {"a header without ] names the empty section", "[LAYER-1\r\nX=1\r\n", {"LAYER"}, {}},
        {"a bare header keeps the family of the last header with a dash",
         "[SCREEN-2]\r\nSCREENID=2\r\n[4660]\r\nLEFTSEAM=7\r\n", {"SCREEN"},
         {"SCREEN/2 SCREENID=2", "SCREEN/2 LEFTSEAM=7"}},
        {"a whole-name section is routed by its name, the family stays",
         "[Group-1]\r\nGroupData-0=1\r\n[GROUPSTRING]\r\nGROUPSTR-0=a\r\n[4660]\r\nX=1\r\n",
         {"Group", "GROUPSTRING"}, {"Group/1 GroupData-0=1", "GROUPSTRING/0 GROUPSTR-0=a", "Group/1 X=1"}},
        {"a key given twice in one section: the first counts", "[LAYER-1]\r\nLAYERHS=1\r\nLAYERHS=2\r\n",
         {"LAYER"}, {"LAYER/1 LAYERHS=1"}},
        {"the same key in the next section counts again", "[LAYER-1]\r\nLAYERHS=1\r\n[LAYER-2]\r\nLAYERHS=2\r\n",
         {"LAYER"}, {"LAYER/1 LAYERHS=1", "LAYER/2 LAYERHS=2"}},
        {"a section given twice: the first counts", "[LAYER-1]\r\nLAYERHS=1\r\n[LAYER-1]\r\nLAYERHS=2\r\n",
         {"LAYER"}, {"LAYER/1 LAYERHS=1"}},
        {"negative and odd section numbers reach the reader as read", "[LAYER--5]\r\nA=1\r\n[LAYER-x]\r\nA=2\r\n",
         {"LAYER"}, {"LAYER/-5 A=1", "LAYER/0 A=2"}},
        {"LF, CR LF and a last line without end", "[LAYER-1]\nA=1\r\nB=2", {"LAYER"},
         {"LAYER/1 A=1", "LAYER/1 B=2"}},
        {"entries of families nobody reads are dropped", "[Other-1]\r\nA=1\r\n", {"LAYER"}, {}},
        {"an equals sign on the next line is not this line's", "[LAYER-1]\r\nab\r\nc=d\r\nef\ng=h", {"LAYER"},
         {"LAYER/1 =", "LAYER/1 c=d", "LAYER/1 g=h"}},
    };
    // Every case runs even when an earlier one fails, because EXPECT_EQ does not stop the test.
    expectEntries(cases);
}

// No save writes a line longer than the limit: such a line is damage, told
// and left out whole (read in pieces, its middle made up entries); under a
// header that long nothing is read until the next header. The lines around
// it are read, and each character is looked at a few times at most, however
// long its line (a search of the rest of the line for each piece of it made
// a line of millions take minutes).
TEST(ProjectReaderTest, OverlongLinesAreToldAndLeftOut)
{
    // The line end is not counted, so "K=" followed by limit - 2 characters makes a line of
    // exactly limit characters, and that line is still read.
    const qsizetype limit = ProjectReader::kMaxLineChars;
    // One character past the limit, the shortest line that must be told as damage.
    const QString over(limit + 1, QLatin1Char('v'));
    // A few million characters: read in pieces, each piece searched the
    // rest of the line for its "=".
    const QString huge(3 * 1000 * 1000, QLatin1Char('x'));
    struct Case {
        const char *name;
        QString text;
        QStringList expected;
        // The LEFTSEAM value that looking up section 4660 delivered by the end, or empty when none
        // arrived.
        QString seam; // of the looked-up section 4660
        // How many lines are expected to be reported as too long: 0 means no damage message at
        // all.
        int overlong;
    };
    // Under "its line end is not counted", limit characters with no equals sign make an empty
    // entry "LAYER/0 =", as any line without a sign does.
    const std::vector<Case> cases = {
        {"a line of the limit is read", "[LAYER-0]\r\nK=" + QString(limit - 2, QLatin1Char('v')) + "\r\nZ=1\r\n",
         {"LAYER/0 K=" + QString(limit - 2, QLatin1Char('v')), "LAYER/0 Z=1"}, {}, 0},
        {"its line end is not counted", "[LAYER-0]\r\n" + QString(limit, QLatin1Char('k')) + "\r\n",
         {"LAYER/0 ="}, {}, 0},
        {"one character more is left out", "[LAYER-0]\r\nA=1\r\nK=" + over + "\r\nZ=1\r\n",
         {"LAYER/0 A=1", "LAYER/0 Z=1"}, {}, 1},
        {"an equals sign past the limit makes no entry", "[LAYER-0]\r\n" + over + "=v\r\nZ=1\r\n",
         {"LAYER/0 Z=1"}, {}, 1},
        {"a line of millions", "[LAYER-0]\r\n" + huge + "\r\nZ=1\r\n", {"LAYER/0 Z=1"}, {}, 1},
        {"a line of millions, its sign first", "[LAYER-0]\r\nK=" + huge + "\r\nZ=1\r\n", {"LAYER/0 Z=1"}, {}, 1},
        {"a line of millions, its sign last", "[LAYER-0]\r\n" + huge + "=\r\nZ=1\r\n", {"LAYER/0 Z=1"}, {}, 1},
        {"a header of millions", "[LAYER-0]\r\nA=1\r\n[LAYER-1" + huge + "]\r\nB=2\r\n", {"LAYER/0 A=1"}, {}, 1},
        {"a looked-up section's line of millions", "[4660]\r\nLEFTSEAM=" + huge + "\r\nLEFTSEAM=3\r\n", {}, "3", 1},
        {"the last line, without its end", "[LAYER-0]\r\nZ=1\r\nK=" + over, {"LAYER/0 Z=1"}, {}, 1},
        {"a header: its lines are not read, the next header's are",
         "[LAYER-0]\r\nA=1\r\n[LAYER-1]" + over + "\r\nB=2\r\n[LAYER-2]\r\nC=3\r\n",
         {"LAYER/0 A=1", "LAYER/2 C=3"}, {}, 1},
        {"a looked-up section's long line", "[4660]\r\nLEFTSEAM=" + over + "\r\nLEFTSEAM=3\r\n", {}, "3", 1},
        {"a looked-up section's long header", "[4660]" + over + "\r\nLEFTSEAM=3\r\n", {}, {}, 1},
        {"each is counted", "[LAYER-0]\r\n" + over + "\r\n" + over + "\r\nZ=1\r\n", {"LAYER/0 Z=1"}, {}, 2},
    };
    for (const Case &c : cases) {
        RecordingReader recorder;
        ProjectReader reader;
        // Only LAYER is registered, yet the recorder still looks up section 4660, so lookups do
        // not depend on the families a reader is registered for.
        reader.AddReader({"LAYER"}, &recorder);
        ProjectLoadReport report;
        reader.ReadText(c.text, report);
        // Finish runs after ReadText, so finishedSeam holds whatever the reader passed on by the
        // end of reading.
        reader.Finish(report);
        EXPECT_EQ(recorder.entries, c.expected) << c.name;
        EXPECT_EQ(recorder.finishedSeam, c.seam) << c.name;
        // The search must stay within twice the text length: with 3,000,000 characters in huge,
        // searching the rest of the line again for each piece would pass that bound by far.
        EXPECT_LE(reader.CharactersSearched(), 2 * c.text.size()) << c.name << ": " << reader.CharactersSearched();
        // An overlong line is damage, not a skipped section, so the skip count stays 0 in every
        // case.
        EXPECT_EQ(report.SkippedCount(), 0) << c.name;
        // All overlong lines of one read share a single damage message, found by its "characters
        // left out" wording.
        const QStringList damage = report.Damage().filter(QStringLiteral("characters left out"));
        if (c.overlong == 0) {
            EXPECT_TRUE(damage.isEmpty()) << c.name;
            continue;
        }
        // One message even when two lines were too long; the message names the limit.
        ASSERT_EQ(damage.size(), 1) << c.name;
        EXPECT_TRUE(damage[0].contains(QString::number(limit))) << c.name;
        // In "each is counted" two lines exceed the limit, so the single message must begin with
        // "2".
        if (c.overlong > 1) {
            EXPECT_TRUE(damage[0].startsWith(QString::number(c.overlong))) << c.name;
        }
    }
}

// Keys and values of every length, so that the "=" and the line end fall
// at every place of the stretches the reader compares at once.
TEST(ProjectReaderTest, EntriesSplitWhereverTheirSignsFall)
{
    // One section holds every line, so each key is kept distinct to keep first-wins from dropping
    // any of them.
    QString text = QStringLiteral("[LAYER-1]\r\n");
    QStringList expected;
    for (int keyLength = 1; keyLength <= 19; ++keyLength) {
        for (int valueLength = 0; valueLength <= 19; valueLength += 3) {
            // The value length is appended to the run of k characters, which makes every key
            // unique: key length 2 with value length 3 gives the line "kk3=vvv".
            const QString key = QString(keyLength, QLatin1Char('k')) + QString::number(valueLength);
            const QString value(valueLength, QLatin1Char('v'));
            // Odd value lengths end with LF and even ones with CR LF, so both line ends shift
            // through every offset.
            text += key + QLatin1Char('=') + value + (valueLength % 2 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
            expected.append(QStringLiteral("LAYER/1 ") + key + QLatin1Char('=') + value);
        }
    }
    EXPECT_EQ(read(text, {"LAYER"}), expected);
}

// Sections of one family nearly always repeat the keys of the one before:
// whatever they repeat, leave out or reorder, each key of a section counts
// once, the first, and keys of the section before never count for it.
TEST(ProjectReaderTest, EachSectionCountsItsOwnKeysWhateverTheSectionsBefore)
{
    // In "sections of two kinds taking turns", L=2 is dropped as a repeat inside the first bare
    // header, while L=3 counts because the second bare header is a section of its own, filed under
    // SCREEN/2.
    const std::vector<ReadCase> cases = {
        {"a key given again among the keys of the section before",
         "[LAYER-1]\nA=1\nB=1\n[LAYER-2]\nA=2\nA=3\nB=2\n", {"LAYER"},
         {"LAYER/1 A=1", "LAYER/1 B=1", "LAYER/2 A=2", "LAYER/2 B=2"}},
        {"the keys in another order", "[LAYER-1]\nA=1\nB=1\n[LAYER-2]\nB=2\nA=2\nB=3\n", {"LAYER"},
         {"LAYER/1 A=1", "LAYER/1 B=1", "LAYER/2 B=2", "LAYER/2 A=2"}},
        {"a key given again after a new one", "[LAYER-1]\nA=1\nB=1\n[LAYER-2]\nA=2\nB=2\nC=2\nA=3\n",
         {"LAYER"}, {"LAYER/1 A=1", "LAYER/1 B=1", "LAYER/2 A=2", "LAYER/2 B=2", "LAYER/2 C=2"}},
        {"a shorter section, then a longer one",
         "[LAYER-1]\nA=1\nB=1\n[LAYER-2]\nA=2\n[LAYER-3]\nA=3\nB=3\nC=3\nB=4\nA=4\n", {"LAYER"},
         {"LAYER/1 A=1", "LAYER/1 B=1", "LAYER/2 A=2", "LAYER/3 A=3", "LAYER/3 B=3", "LAYER/3 C=3"}},
        {"letter case makes another key", "[LAYER-1]\nA=1\n[LAYER-2]\na=2\nA=3\na=4\nA=5\n", {"LAYER"},
         {"LAYER/1 A=1", "LAYER/2 a=2", "LAYER/2 A=3"}},
        {"sections of two kinds taking turns",
         "[SCREEN-1]\nA=1\nB=1\n[4660]\nL=1\nL=2\n[SCREEN-2]\nA=2\nB=2\nA=3\n[4661]\nL=3\nL=4\n", {"SCREEN"},
         {"SCREEN/1 A=1", "SCREEN/1 B=1", "SCREEN/1 L=1", "SCREEN/2 A=2", "SCREEN/2 B=2", "SCREEN/2 L=3"}},
        {"a repeated section read past", "[LAYER-1]\nA=1\n[LAYER-1]\nB=1\n[LAYER-2]\nA=2\nB=2\nA=3\n",
         {"LAYER"}, {"LAYER/1 A=1", "LAYER/2 A=2", "LAYER/2 B=2"}},
    };
    // Each case gets a fresh reader, so repeats are checked only within a case's own text.
    expectEntries(cases);
}

// A key that differs from the run's next key in any one letter, whatever
// its length, is a key of its own.
TEST(ProjectReaderTest, AKeyDifferingInOneLetterIsAnotherKey)
{
    // Lengths from 1 to 24 keep every letter of the key between A and X, so the lowercase 'z'
    // placed below can never match the letter it replaces.
    for (const int length : {1, 3, 4, 5, 7, 8, 9, 12, 16, 17, 24}) {
        QString key;
        for (int i = 0; i < length; ++i)
            key += QChar(u'A' + i % 26);
        // The changed letter is tried at the start, in the middle and at the end: length 5 at
        // index 2 turns "ABCDE" into "ABzDE".
        for (const int at : {0, length / 2, length - 1}) {
            QString other = key;
            other[at] = u'z';
            // Section 2 gives the changed key first and section 1's key after it; both must count,
            // and the original must not be taken as a repeat of its near twin.
            const QString text = QStringLiteral("[LAYER-1]\n%1=1\n[LAYER-2]\n%2=2\n%1=3\n").arg(key, other);
            EXPECT_EQ(read(text, {"LAYER"}), (QStringList{"LAYER/1 " + key + "=1", "LAYER/2 " + other + "=2",
                                                          "LAYER/2 " + key + "=3"}))
                << length << " " << at;
        }
    }
}

// The keys of a long section come to the reader in pieces: every entry
// arrives, once, in order, however the run of keys the sections share ends
// and whatever its values (numbers, texts, numbers too long to read on the
// way).
TEST(ProjectReaderTest, ALongRunArrivesWholeAndInOrder)
{
    // 150 keys per section, so each section's run of shared keys is longer than any of the break
    // points tried below.
    constexpr int kKeys = 150;
    const auto valueOf = [](int number, int k) {
        const QString plain = QString::number(number * 1000 + k);
        // For section 3, k = 3 gives "v3003" (7 divides k - 3), k = 5 gives "12345678901", a
        // number too long for an int, and k = 4 gives "3004".
        return k % 7 == 3 ? QStringLiteral("v") + plain : k % 11 == 5 ? QStringLiteral("12345678901") : plain;
    };
    const auto section = [&](int number, int newKeyAt) {
        QString text = QStringLiteral("[LAYER-%1]\n").arg(number);
        for (int k = 0; k < kKeys; ++k) {
            // The NEW line goes in just before key k; when k > 0 it is followed by a second K0,
            // which repeats the section's first key and must be dropped, so expected leaves it
            // out.
            if (k == newKeyAt)
                text += QStringLiteral("NEW=%1\n").arg(number) + (k > 0 ? QStringLiteral("K0=again\n") : QString());
            text += QStringLiteral("K%1=%2\n").arg(k).arg(valueOf(number, k));
        }
        return text;
    };
    // The same layout as section, minus the repeated K0 line, which no reader should receive.
    const auto expected = [&](int number, int newKeyAt) {
        QStringList entries;
        for (int k = 0; k < kKeys; ++k) {
            if (k == newKeyAt)
                entries << QStringLiteral("LAYER/%1 NEW=%1").arg(number);
            entries << QStringLiteral("LAYER/%1 K%2=%3").arg(number).arg(k).arg(valueOf(number, k));
        }
        return entries;
    };
    // -1 puts in no new key; the other values break section 3's shared run at its first key, on
    // either side of 64, at 130 and at the last key.
    for (const int breakAt : {-1, 0, 63, 64, 65, 130, kKeys - 1}) {
        // Sections 1 and 2 build up the shared run, section 3 breaks it, and section 4 returns to
        // the plain keys, so it must arrive whole after the break.
        const QString text = section(1, -1) + section(2, -1) + section(3, breakAt) + section(4, -1);
        EXPECT_EQ(read(text, {"LAYER"}),
                  expected(1, -1) + expected(2, -1) + expected(3, breakAt) + expected(4, -1))
            << breakAt;
    }
}

// A skipped section ends nothing: the lines after it are read.
TEST(ProjectReaderTest, RepeatedSectionIsReportedAndReadingGoesOn)
{
    ProjectLoadReport report;
    // The second [LAYER-1] is skipped with its A=2, and reading resumes at [LAYER-2].
    const QStringList entries = read("[LAYER-1]\r\nA=1\r\n[LAYER-1]\r\nA=2\r\n[LAYER-2]\r\nA=3\r\n", {"LAYER"}, &report);
    ASSERT_EQ(report.SkippedCount(), 1);
    // The report's example line begins with the skipped section's name.
    EXPECT_TRUE(report.Examples()[0].startsWith(QStringLiteral("LAYER-1")));
    EXPECT_EQ(entries, (QStringList{"LAYER/1 A=1", "LAYER/2 A=3"}));
}

// Names of digits alone (a port's section) are told apart by their number
// when written as a save writes them: each name still counts once, the
// first, and no other name is taken for one of them.
TEST(ProjectReaderTest, EachNameOfDigitsCountsOnce)
{
    struct Case {
        const char *name;
        QString text;
        QStringList expected;
        // How many headers the report must list as skipped sections.
        int skipped;
    };
    // In "six digits and more kept by name", [100000] and [99999] each come twice and each second
    // time is skipped, giving 2; in "a sign makes another name", [+7] is new but the second [7] is
    // a repeat, giving 1 and dropping A=3.
    const std::vector<Case> cases = {
        {"a port's section given twice", "[SCREEN-1]\r\n[512]\r\nA=1\r\n[512]\r\nA=2\r\n", {"SCREEN/1 A=1"}, 1},
        {"zeros in front make another name", "[SCREEN-1]\r\n[512]\r\nA=1\r\n[0512]\r\nA=2\r\n",
         {"SCREEN/1 A=1", "SCREEN/1 A=2"}, 0},
        {"a blank in the name makes another name", "[SCREEN-1]\r\n[512]\r\nA=1\r\n[512 ]\r\nA=2\r\n",
         {"SCREEN/1 A=1", "SCREEN/1 A=2"}, 0},
        {"a family's number is not a port's", "[SCREEN-1]\r\nA=1\r\n[1]\r\nA=2\r\n[SCREEN-0]\r\n[0]\r\nA=3\r\n",
         {"SCREEN/1 A=1", "SCREEN/1 A=2", "SCREEN/0 A=3"}, 0},
        {"six digits and more kept by name",
         "[SCREEN-1]\r\n[100000]\r\nA=1\r\n[99999]\r\nA=2\r\n[100000]\r\nA=3\r\n[99999]\r\nA=4\r\n",
         {"SCREEN/1 A=1", "SCREEN/1 A=2"}, 2},
        {"a sign makes another name", "[SCREEN-1]\r\n[7]\r\nA=1\r\n[+7]\r\nA=2\r\n[7]\r\nA=3\r\n",
         {"SCREEN/1 A=1", "SCREEN/1 A=2"}, 1},
    };
    for (const Case &c : cases) {
        ProjectLoadReport report;
        // Entries of bare-digit sections arrive under the SCREEN family and the number of the last
        // dashed header.
        EXPECT_EQ(read(c.text, {"SCREEN"}, &report), c.expected) << c.name;
        EXPECT_EQ(report.SkippedCount(), c.skipped) << c.name;
    }
}

// Lookup names are trimmed, but they are compared as text otherwise, and the first section and the
// first key of a name count.
TEST(ProjectReaderTest, LookedUpSectionsFollowTheProfileRules)
{
    struct Case {
        const char *name;
        QString text;
        QString seam;
    };
    // In "the first section of a name counts", the first [4660] has only X=1; the later [4660] is
    // a repeat and is never looked up, so the seam stays empty, and the same holds when the repeat
    // is written "[ 4660 ]".
    const std::vector<Case> cases = {
        {"after its screen", "[SCREEN-0]\r\n[4660]\r\nLEFTSEAM=12\r\n", "12"},
        {"anywhere in the file, blanks and quotes dropped", "[LAYER-1]\r\nA=1\r\n  [ 4660 ]\r\n leftseam = \"7\" \r\n", "7"},
        {"the first section of a name counts", "[4660]\r\nX=1\r\n[4660]\r\nLEFTSEAM=3\r\n", ""},
        {"the first key of a name counts", "[4660]\r\nLEFTSEAM=1\r\nLeftSeam=2\r\n", "1"},
        {"blanks after the header", "[4660] \t\r\nLEFTSEAM=5\r\n", "5"},
        {"a tab or a no-break space around the name", "[\t4660\u00A0]\r\nLEFTSEAM=6\r\n", "6"},
        {"a header without ] names the rest of its line", "[4660\r\nLEFTSEAM=8\r\n", "8"},
        {"an empty header is no section of that name", "[]\r\nLEFTSEAM=9\r\n", ""},
        {"the same name trimmed is the same section", "[4660]\r\nX=1\r\n[ 4660 ]\r\nLEFTSEAM=4\r\n", ""},
        {"a name with zeros in front is another", "[04660]\r\nX=1\r\n[4660]\r\nLEFTSEAM=2\r\n", "2"},
        {"after a family's sections", "[LAYER-1]\r\nA=1\r\n[LAYER-2]\r\nA=1\r\n[4660]\r\nLEFTSEAM=3\r\n", "3"},
    };
    for (const Case &c : cases) {
        RecordingReader recorder;
        ProjectReader reader;
        // Only SCREEN is registered, yet 4660 is found after LAYER sections too, which no reader
        // reads in this test.
        reader.AddReader({"SCREEN"}, &recorder);
        ProjectLoadReport report;
        reader.ReadText(c.text, report);
        reader.Finish(report);
        EXPECT_EQ(recorder.finishedSeam, c.seam) << c.name;
    }
}

// Only readers that say they look up no name with a "-" are left out at a
// family's headers.
TEST(ProjectReaderTest, ANameWithADashIsLookedUpByWhoeverMayLookItUp)
{
    class DashReader : public ProjectSectionReader {
    public:
        void Entry(const ProjectEntry &, ProjectLoadReport &) override {}
        // Only the exact name "SEAMS-7" is claimed, so [SEAMS-8] is never looked up and D=4
        // reaches no reader.
        bool LooksUp(QStringView section) const override { return section == u"SEAMS-7"; }
        void Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &) override
        {
            // Lookup records the section name as well, showing the dashed name arrives in full.
            found.push_back(section.toString() + QLatin1Char(' ') + key.toString() + QLatin1Char('=') + value.toString());
        }
        void Apply(ProjectLoadReport &) override {}
        QStringList found;
    };
    // "[ SEAMS-7 ]" trims to the same name as the earlier header, so it is a repeated section and
    // C=3 must not arrive.
    const QString text = QStringLiteral("[LAYER-1]\r\nA=1\r\n[SEAMS-7]\r\nB=2\r\n[LAYER-2]\r\nA=1\r\n"
                                        "[ SEAMS-7 ]\r\nC=3\r\n[SEAMS-8]\r\nD=4\r\n");
    DashReader dash;
    RecordingReader recorder;
    ProjectReader reader;
    reader.AddReader({"LAYER"}, &recorder);
    reader.AddReader({"SEAMS"}, &dash);
    ProjectLoadReport report;
    // Finish is not called here, so what found holds was delivered by ReadText alone.
    reader.ReadText(text, report);
    EXPECT_EQ(dash.found, QStringList{"SEAMS-7 B=2"});
    // The lines of the SEAMS sections do not leak into LAYER entries.
    EXPECT_EQ(recorder.entries, (QStringList{"LAYER/1 A=1", "LAYER/2 A=1"}));
}

// Past the list a small set keeps and past its filter's room: a key given
// again still counts once, the first.
TEST(ProjectReaderTest, AKeyGivenAgainInALongSectionCountsOnce)
{
    QString text = QStringLiteral("[LAYER-1]\r\n");
    QStringList expected;
    // 300 different keys come first, so the repeats below fall at the start, around key 64 and at
    // the last key.
    for (int k = 0; k < 300; ++k) {
        text += QStringLiteral("K%1=%1\r\n").arg(k);
        expected.append(QStringLiteral("LAYER/1 K%1=%1").arg(k));
    }
    // Each repeat carries the value "again"; none may arrive, so expected holds only the first 300
    // lines.
    for (const int k : {0, 5, 63, 64, 65, 299})
        text += QStringLiteral("K%1=again\r\n").arg(k);
    EXPECT_EQ(read(text, {"LAYER"}), expected);
}

TEST(ProjectReaderTest, NumbersAreReadAsTheOldReadersDid)
{
    struct Case {
        QString text;
        int value;
    };
    // Leading blanks and a tab are skipped, one sign is allowed, digits stop at the first
    // non-digit, the result is clamped to INT_MIN to INT_MAX, and the character U+0663 is not
    // taken as a digit.
    const std::vector<Case> cases = {
        {"", 0},           {"0", 0},          {"42", 42},         {"-7", -7},
        {"+7", 7},         {" 12", 12},       {"\t-3x", -3},      {"12abc", 12},
        {"1 2", 1},        {"-", 0},          {"-x", 0},          {"x1", 0},
        {"007", 7},        {"--1", 0},        {"123456789", 123456789},
        {"-12345678", -12345678},            {"1234567890", 1234567890},
        {"2147483647", INT_MAX},             {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},            {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},   {QStringLiteral("\u0663"), 0},
        {QStringLiteral("4\u0663"), 4},
    };
    // The readers get the same number from the entry, whether the line reader
    // read it on the way (keys that repeat the section before) or not, and
    // whatever ends the line.
    class NumberReader : public ProjectSectionReader {
    public:
        // Records what Int() returns for each entry; every section in the text below holds only N.
        void Entry(const ProjectEntry &entry, ProjectLoadReport &) override { numbers.push_back(entry.Int()); }
        void Apply(ProjectLoadReport &) override {}
        std::vector<int> numbers;
    };
    for (const Case &c : cases) {
        // LeadingInt is checked directly, and the entry path below must give the same value.
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text.toStdString();
        NumberReader numbers;
        ProjectReader reader;
        reader.AddReader({"LAYER"}, &numbers);
        ProjectLoadReport report;
        // The last value ends the text with no line end, so every case also covers a number at the
        // very end of the input.
        reader.ReadText(QStringLiteral("[LAYER-1]\nN=") + c.text + QStringLiteral("\n[LAYER-2]\nN=") + c.text
                            + QStringLiteral("\r\n[LAYER-3]\nN=") + c.text + QStringLiteral("\n[LAYER-4]\nN=") + c.text,
                        report);
        // All four sections must give the value LeadingInt gives.
        EXPECT_EQ(numbers.numbers, std::vector<int>(4, c.value)) << c.text.toStdString();
    }
}

TEST(ProjectReaderTest, KeysCarryTheirOwnNumber)
{
    struct Case {
        QString key;
        QString name;
        int number;
    };
    const std::vector<Case> cases = {
        {"GROUPSTR-3", "GROUPSTR", 3}, {"UY2_P-3", "UY2_P", 3}, {"NUMBER", "NUMBER", -1}, {"X--2", "X", -2}};
    for (const Case &c : cases) {
        const ProjectKey key = SplitProjectKey(c.key);
        EXPECT_EQ(key.name, c.name) << c.key.toStdString();
        EXPECT_EQ(key.number, c.number) << c.key.toStdString();
    }
}

// Passes every call on to the reader it wraps and keeps the sections whose
// entries reached it.
class SectionSpy : public ProjectSectionReader {
public:
    // The spy owns the reader it wraps, which lives as long as the spy.
    explicit SectionSpy(std::unique_ptr<ProjectSectionReader> inner) : inner_(std::move(inner)) {}
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override
    {
        // The full header name is recorded, such as "LAYER-1" or a bare "LAYER", so the test can
        // tell the two apart.
        sections.insert(entry.section.toString());
        inner_->Entry(entry, report);
    }
    // Each query is passed on, so the ProjectReader routes through the spy exactly as it would
    // through the wrapped reader.
    bool NumberedFamily(QStringView family) const override { return inner_->NumberedFamily(family); }
    bool LooksUp(QStringView section) const override { return inner_->LooksUp(section); }
    void Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &report) override
    {
        inner_->Lookup(section, key, value, report);
    }
    void Finish(ProjectLoadReport &report) override { inner_->Finish(report); }
    void Apply(ProjectLoadReport &report) override { inner_->Apply(report); }

    // Union of the header names whose entries reached this reader.
    QSet<QString> sections;

private:
    std::unique_ptr<ProjectSectionReader> inner_;
};

// "[LAYER]", "[Group]" and the like name no slot: their lines used to fall to
// slot 0 and overwrite it. They reach no reader and are told once, whatever
// follows. Families whose records are named by a key (SCREENSRC, INPUTPORT,
// MPREVIEWOPPORT) still read such a header.
TEST(ProjectReaderTest, AHeaderWithoutItsNumberFallsToNoSlot)
{
    OutputTable outputs;
    InputTable inputs;
    LayerTable layers;
    LayerGroupMasks masks{};
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<InputProjectSection>(inputs, InputLoadHooks{}));
    registry.Register(std::make_shared<ScreensSection>(outputs, nullptr));
    registry.Register(std::make_shared<LayerProjectSection>(layers, nullptr));
    // The group section gets a hook returning nullptr, and the other sections get empty hooks or
    // null pointers; only reading is exercised here.
    registry.Register(std::make_shared<LayerGroupProjectSection>(masks, [] { return nullptr; }));
    registry.Register(std::make_shared<MpipProjectSection>(outputs, MpipProjectSection::Hooks{}));
    registry.Register(std::make_shared<LogoProjectSection>(outputs, nullptr));
    registry.Register(std::make_shared<SceneListSection>(nullptr, nullptr));

    struct Case {
        QString family;
        QString lines;
        // When false, the family's records are named by a key, and the bare header is read like
        // any other.
        bool named; // by its number: the bare header is skipped
    };
    const Case cases[] = {
        {"LAYER", "LAYERID=0\r\nLAYERONOFF=1\r\nLAYERSRC=4097\r\n", true},
        {"Group", "GroupData-0=255\r\n", true},
        {"OUTPUTPORT", "OUTPUTPORT=512\r\n", true},
        {"INPUTPORT", "IPPORT=4097\r\nPORTNAME=In\r\nPORTSRC=2\r\n", true},
        {"4KAREASIGNALINFO", "INPUTPORT=24576\r\nW_Hs=8\r\n", true},
        {"LOGOINFO", "LOGOINDEX=1\r\nLOGOOPPORT=512\r\n", true},
        {"Scene", "FilePath=a.sce\r\nFileName=a\r\n", true},
        {"SCREEN", "SCREENSRC=512\r\nSCREENNAME=Wall\r\n", false},
        {"SIGNALINFO", "INPUTPORT=4097\r\nSIGNALHACTIVE=1920\r\n", false},
        {"MPREVIEW", "MPREVIEWTYPE=1\r\nMPREVIEWOPPORT=512\r\n", false},
    };
    for (const Case &c : cases) {
        const QString bare = c.family;
        const QString numbered = c.family + QStringLiteral("-1");
        // The same lines follow [F-0], [F] and [F-1]; for LAYER the text is "[LAYER-0]", the three
        // lines, "[LAYER]", the lines again, then "[LAYER-1]" and the lines once more.
        const QString text = QStringLiteral("[%1-0]\r\n%2[%1]\r\n%2[%1-1]\r\n%2").arg(c.family, c.lines);
        // A fresh set of readers for each family keeps one case's sections from counting as
        // repeats in the next.
        auto readers = registry.NewReaders({QString(), ProjectLoadKind::Full});
        std::vector<std::unique_ptr<SectionSpy>> spies;
        ProjectReader reader;
        // Each reader is wrapped before being added, with the families it was created for.
        for (auto &r : readers) {
            spies.push_back(std::make_unique<SectionSpy>(std::move(r.reader)));
            reader.AddReader(r.families, spies.back().get());
        }
        ProjectLoadReport report;
        reader.ReadText(text, report);
        QSet<QString> reached;
        // Any reader receiving a header counts, since the test checks only whether some reader got
        // it.
        for (const auto &spy : spies)
            reached.unite(spy->sections);
        // The numbered header always reaches a reader, whether or not the bare one does.
        EXPECT_TRUE(reached.contains(numbered)) << c.family.toStdString();
        EXPECT_EQ(reached.contains(bare), !c.named) << c.family.toStdString();
        // A skipped bare header is reported once, however many lines follow it.
        EXPECT_EQ(report.SkippedCount(), c.named ? 1 : 0) << c.family.toStdString();
        if (c.named) {
            // The example begins with the bare name followed by ": ".
            EXPECT_TRUE(report.Examples().value(0).startsWith(bare + QStringLiteral(": "))) << c.family.toStdString();
        }
    }
}

} // namespace
} // namespace slate
