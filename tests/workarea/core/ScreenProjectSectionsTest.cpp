// The output-port and screen sections of a project file: written through the
// document, read back through the project reader, field by field; and files
// of older installations.
#include "device/files/IniDoc.h"
#include "device/files/ProjectReader.h"
#include "platform/LegacyCodePage.h"
#include "workarea/ScreenProjectSections.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <vector>

#include <gtest/gtest.h>

using namespace slate;

namespace {

// Sets most fields of a screen to distinct values, several of them tied to id, so two screens
// built with different ids differ and a field that a save or a read drops or swaps fails a
// comparison. Some values lie beyond sixteen bits (mosaicTop 70000) or at its edge (65535), and
// the name holds a non-Latin character.
_SCREEN_INFO RichScreen(std::uint16_t id, PortId port)
{
    _SCREEN_INFO s = NewScreenInfo(id, port, 40 + id, 200 - id);
    s.name = QStringLiteral("Wall %1 \u5c4f").arg(id);
    s.windowLeft = 16;
    s.windowTop = 8;
    s.windowWidth = 1904;
    s.windowHeight = 1072;
    s.mosaicLeft = -120;
    s.mosaicTop = 70000;
    s.resolutionIndex = 12;
    s.outputWidth = 2560;
    s.outputHeight = 1600;
    s.timeAdjust = 2000;
    s.topSeam = 1;
    s.bottomSeam = 2;
    s.leftSeam = 3;
    s.rightSeam = 4;
    s.edgeBlend[0] = {1, 0, 22, 2, 300, 512};
    s.edgeBlend[1] = {0, 1, 50, 4, 65535, 256};
    s.edgeBlend[2] = {1, 1, 10, 0, 0, 1080};
    s.edgeBlend[3] = {0, 0, 33, 3, 824, 256};
    // Each user table takes its values from its index: table 3 holds {3, 31, 252, 131}, so two
    // tables cannot be exchanged unnoticed.
    for (int t = 0; t < 4; ++t)
        s.userTables[std::size_t(t)] = {t, 10 * t + 1, 255 - t, 128 + t};
    s.splitType = 5;
    return s;
}

// Entry i gets port 0x0200 + i, which a save writes in decimal: Table(6) gives ports 512 to 517.
// Each port record carries its own index and the total, and no entry has a screen yet.
OutputTable Table(int count)
{
    OutputTable t;
    t.AllocOutputTable(count);
    for (int i = 0; i < count; ++i)
        t.SetOutputPortInfo(_PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), std::uint32_t(count), QString()});
    return t;
}

// An entry whose screen is never set stays empty, as the null-document test checks on entry 1.
void PutScreen(OutputTable &t, int entry, _SCREEN_INFO s)
{
    t.at(entry)->screen = s;
}

// Reads the text as a project load would, for these sections only. The reader is registered for
// its section families, the text is fed in, and Finish ends the read before the result is taken.
// The report collects every value the reader had to clamp.
ProjectScreens Read(const QString &text, ProjectLoadReport &report)
{
    ScreenSectionsReader reader;
    ProjectReader lines;
    lines.AddReader(ScreenSectionsReader::Families(), &reader);
    lines.ReadText(text, report);
    lines.Finish(report);
    return reader.Result();
}

ProjectScreens Read(const QString &text)
{
    ProjectLoadReport report;
    return Read(text, report);
}

// A saved document ends its lines with CRLF, so the text is split on that pair and the section
// header lines are kept in order.
QStringList Headers(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(u'['))
            out << line;
    return out;
}

} // namespace

TEST(ScreenProjectSections, WrittenAndReadBackFieldByField)
{
    OutputTable t = Table(6);
    const _SCREEN_INFO a = RichScreen(1, 0x0201);
    _SCREEN_INFO b = RichScreen(7, 0x0204);
    // b also differs from a in its first blend's enable flag and in onOff, so a value carried from
    // one screen into the next would show.
    b.edgeBlend[0].enable = 0;
    b.onOff = 0;
    PutScreen(t, 1, a);
    PutScreen(t, 4, b);
    IniDoc doc;
    SaveOutputPortsToProject(&doc, t);
    SaveScreensToProject(&doc, t);
    const std::pair<PortId, int> splits[] = {{0x0201, 5}, {0x0204, 11}};
    SaveSplitTypesToProject(&doc, splits);
    const QString text = doc.Text();

    // The header order is the port count, one section per table entry, then each screen's section
    // followed by the section named by its port.
    EXPECT_EQ(Headers(text), (QStringList{"[OUTPUTPORTNUMBER]", "[OUTPUTPORT-0]", "[OUTPUTPORT-1]", "[OUTPUTPORT-2]",
                                          "[OUTPUTPORT-3]", "[OUTPUTPORT-4]", "[OUTPUTPORT-5]", "[SCREEN-1]", "[513]",
                                          "[SCREEN-7]", "[516]"}));
    EXPECT_TRUE(text.contains(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=6\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[OUTPUTPORT-4]\r\nOUTPUTPORT=516\r\n")));
    // In a seams section the keys run left, right, top, bottom, and the split type comes last.
    EXPECT_TRUE(text.contains(
        QStringLiteral("[513]\r\nLEFTSEAM=3\r\nRIGHTSEAM=4\r\nTOPSEAM=1\r\nBOTTOMSEAM=2\r\nWNDSPLITTYPE=5\r\n")));

    const ProjectScreens read = Read(text);
    // outputCount may be absent; it is present here because [OUTPUTPORTNUMBER] was written.
    ASSERT_TRUE(read.outputCount);
    EXPECT_EQ(*read.outputCount, 6);
    ASSERT_EQ(read.ports.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(read.ports[std::size_t(i)], (std::pair<int, PortId>{i, PortId(0x0200 + i)}));
    ASSERT_EQ(read.screens.size(), 2u);
    _SCREEN_INFO expectB = b;
    expectB.splitType = 11;
    EXPECT_EQ(read.screens[0], a);
    EXPECT_EQ(read.screens[1], expectB);
}

TEST(ScreenProjectSections, KeysOfAScreenSectionInOrder)
{
    OutputTable t = Table(1);
    PutScreen(t, 0, RichScreen(2, 0x0200));
    IniDoc doc;
    SaveScreensToProject(&doc, t);
    QStringList keys;
    for (const QString &line : doc.Text().split(QStringLiteral("\r\n")))
        if (line.contains(u'='))
            keys << line.left(line.indexOf(u'='));
    // Every line with '=' yields a key: 58 come from the screen section and 4 seams from its port
    // section, with no split type because none was saved. The 58 are 18 plain keys, four edges of
    // six keys (24: H1 and H2, then V1 and V2 from index 30), and four user tables of four keys
    // (16, indices 42 to 57).
    ASSERT_EQ(keys.size(), 58 + 4);
    EXPECT_EQ(keys.mid(0, 18),
              (QStringList{"SCREENID", "SCREENNAME", "SCREENSRC", "SCREENRESO", "SCREENRESOHACT", "SCREENRESOVACT",
                           "SCREENWNDHS", "SCREENWNDVS", "SCREENWNDWIDTH", "SCREENWNDHEIGHT", "SCREENMOSICHS",
                           "SCREENMOSICVS", "SCREENMOSICWIDTH", "SCREENMOSICHEIGHT", "SCREENSTATUS",
                           "SCREENBRIGHTNESS", "SCREENCONTRAST", "SCREENTIMEADJ"}));
    EXPECT_EQ(keys.mid(18, 6), (QStringList{"EDGEH1ENABLE", "EDGEH1DIRECT", "EDGEH1TABLE", "EDGEH1TABLEOTHERS",
                                            "EDGEH1HACT", "EDGEH1HS"}));
    EXPECT_EQ(keys.mid(30, 6), (QStringList{"EDGEV1ENABLE", "EDGEV1DIRECT", "EDGEV1TABLE", "EDGEV1TABLEOTHERS",
                                            "EDGEV1VACT", "EDGEV1VS"}));
    EXPECT_EQ(keys.mid(42, 4), (QStringList{"UX1_P-0", "UY1_P-0", "UX2_P-0", "UY2_P-0"}));
    EXPECT_EQ(keys[57], "UY2_P-3");
}

TEST(ScreenProjectSections, OutOfRangeLevelsAreRepairedInTheRecordAndTheFile)
{
    struct Case {
        int brightness, contrast, timeAdjust;
        int savedBrightness, savedContrast, savedTimeAdjust;
    } cases[] = {
        {300, 128, -1, 128, 128, 0},
        {-1, 256, 2001, 128, 128, 0},
        {0, 255, 2000, 0, 255, 2000},
    };
    for (const Case &c : cases) {
        OutputTable t = Table(1);
        _SCREEN_INFO s = RichScreen(1, 0x0200);
        s.brightness = c.brightness;
        s.contrast = c.contrast;
        s.timeAdjust = c.timeAdjust;
        PutScreen(t, 0, s);
        IniDoc doc;
        SaveScreensToProject(&doc, t);
        const QString text = doc.Text();
        EXPECT_TRUE(text.contains(QStringLiteral("SCREENBRIGHTNESS=%1\r\n").arg(c.savedBrightness))) << c.brightness;
        EXPECT_TRUE(text.contains(QStringLiteral("SCREENCONTRAST=%1\r\n").arg(c.savedContrast))) << c.contrast;
        EXPECT_TRUE(text.contains(QStringLiteral("SCREENTIMEADJ=%1\r\n").arg(c.savedTimeAdjust))) << c.timeAdjust;
        // The repair changes the record in the table as well as the written text.
        EXPECT_EQ(t.at(0)->screen->brightness, c.savedBrightness);
        EXPECT_EQ(t.at(0)->screen->contrast, c.savedContrast);
        EXPECT_EQ(t.at(0)->screen->timeAdjust, c.savedTimeAdjust);
    }
}

TEST(ScreenProjectSections, OddPortsNamesAndEntries)
{
    // A screen without an output (0xFFFF), a name with line breaks, two
    // screens on one port, and an entry without a port record.
    OutputTable t = Table(5);
    // With no port record, entry 3 writes neither an [OUTPUTPORT-3] section nor its screen (id 4),
    // as the expected headers show.
    t.at(3)->port.reset();
    _SCREEN_INFO none = RichScreen(1, 0xFFFF);
    none.name = QStringLiteral("Left\r\n[OUTPUTPORTNUMBER]\nNUMBER=99");
    PutScreen(t, 0, none);
    _SCREEN_INFO first = RichScreen(2, 0x0201);
    _SCREEN_INFO second = RichScreen(3, 0x0201);
    second.leftSeam = 30;
    second.rightSeam = 40;
    PutScreen(t, 1, first);
    PutScreen(t, 2, second);
    PutScreen(t, 3, RichScreen(4, 0x0203));
    IniDoc doc;
    SaveOutputPortsToProject(&doc, t);
    SaveScreensToProject(&doc, t);
    const QString text = doc.Text();

    EXPECT_EQ(Headers(text), (QStringList{"[OUTPUTPORTNUMBER]", "[OUTPUTPORT-0]", "[OUTPUTPORT-1]", "[OUTPUTPORT-2]",
                                          "[OUTPUTPORT-4]", "[SCREEN-1]", "[65535]", "[SCREEN-2]", "[513]",
                                          "[SCREEN-3]"}));
    EXPECT_TRUE(text.contains(QStringLiteral("SCREENSRC=65535\r\n")));
    // Each line-break character in a name becomes a space, so CRLF turns into two spaces and the
    // name cannot open a section or a key of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("SCREENNAME=Left  [OUTPUTPORTNUMBER] NUMBER=99\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[513]\r\nLEFTSEAM=30\r\nRIGHTSEAM=40\r\n")));

    const ProjectScreens read = Read(text);
    // The count stays 5, because the NUMBER=99 inside the name is read as part of the name.
    EXPECT_EQ(read.outputCount, 5);
    ASSERT_EQ(read.screens.size(), 3u);
    EXPECT_EQ(read.screens[0].name, QStringLiteral("Left  [OUTPUTPORTNUMBER] NUMBER=99"));
    EXPECT_EQ(read.screens[0].outputPort, 65535);
    EXPECT_EQ(read.screens[1].leftSeam, 30); // the shared section holds the later seams
    // Screen 3 reads its seams from that same section, so both screens get 30.
    EXPECT_EQ(read.screens[2].leftSeam, 30);
}

TEST(ScreenProjectSections, NothingWithoutADocument)
{
    // Without a document nothing is written, and the table is not touched
    // either: the out-of-range level a save would repair stays.
    OutputTable t = Table(2);
    _SCREEN_INFO screen = RichScreen(1, 0x0200);
    // A save with a document would repair 300 to 128, as the previous test shows, so an unchanged
    // 300 proves the table was not touched.
    screen.brightness = 300;
    PutScreen(t, 0, screen);
    SaveOutputPortsToProject(nullptr, t);
    SaveScreensToProject(nullptr, t);
    SaveSplitTypesToProject(nullptr, {});
    ASSERT_TRUE(t.at(0)->screen);
    EXPECT_EQ(*t.at(0)->screen, screen);
    EXPECT_FALSE(t.at(1)->screen);
}

TEST(ScreenProjectSections, AKeyMissingFromAScreenKeepsThePreviousScreensValue)
{
    // Screen 1 sets brightness 77, and its section [512] gives seams and split type 13. Screen 2
    // has no brightness key and no [513] section. Screen 3 lacks UY2_P-3, the last key a save
    // writes.
    const QString text = QStringLiteral("[SCREEN-1]\r\nSCREENID=1\r\nSCREENSRC=512\r\nSCREENBRIGHTNESS=77\r\n"
                                        "UY2_P-3=9\r\n[512]\r\nLEFTSEAM=5\r\nWNDSPLITTYPE=13\r\n"
                                        "[SCREEN-2]\r\nSCREENID=2\r\nSCREENSRC=513\r\nUY2_P-3=8\r\n"
                                        "[SCREEN-3]\r\nSCREENID=3\r\n");
    const ProjectScreens read = Read(text);
    ASSERT_EQ(read.screens.size(), 2u); // the third never completes
    EXPECT_EQ(read.screens[0].leftSeam, 5);
    EXPECT_EQ(read.screens[0].splitType, 0); // 13 is no split type
    // A key missing from a screen section takes the value the previous screen read.
    EXPECT_EQ(read.screens[1].brightness, 77);
    EXPECT_EQ(read.screens[1].userTables[3].y2, 8);
    // Seams do not carry over that way: with no [513] section, screen 2's left seam is 0.
    EXPECT_EQ(read.screens[1].leftSeam, 0);
}

// Screens after the first take a quicker way through the reader: a screen
// reads the same, and is reported the same, wherever it stands.
TEST(ScreenProjectSections, AScreenReadsAlikeWhereverItStands)
{
    OutputTable t = Table(3);
    PutScreen(t, 0, RichScreen(1, 0x0200));
    PutScreen(t, 1, RichScreen(2, 0x0201));
    _SCREEN_INFO odd = RichScreen(3, 0x0202);
    odd.name = QStringLiteral("Odd \u5c4f");
    PutScreen(t, 2, odd);
    IniDoc doc;
    SaveScreensToProject(&doc, t);
    // Values no field carries, in the last screen only.
    QString all = doc.Text();
    // The third screen's section runs to the end of the text. It is cut out so that it can be read
    // on its own and again after the first two.
    const qsizetype third = all.indexOf(QStringLiteral("[SCREEN-3]"));
    ASSERT_GT(third, 0);
    QString last = all.sliced(third);
    last.replace(QStringLiteral("SCREENRESO=12\r\n"), QStringLiteral("SCREENRESO=300\r\n"));
    last.replace(QStringLiteral("SCREENWNDHS=16\r\n"), QStringLiteral("SCREENWNDHS=-4\r\n"));
    last.replace(QStringLiteral("EDGEH1TABLE=22\r\n"), QStringLiteral("EDGEH1TABLE=999\r\n"));
    all = all.first(third) + last;

    ProjectLoadReport reports[2];
    ProjectScreens read[2];
    const QString texts[] = {last, all};
    for (int i = 0; i < 2; ++i)
        read[i] = Read(texts[i], reports[i]);
    ASSERT_EQ(read[0].screens.size(), 1u);
    ASSERT_EQ(read[1].screens.size(), 3u);
    // The middle screen is compared whole, so a wrong value in either of the first two screens
    // would also fail here.
    _SCREEN_INFO second = RichScreen(2, 0x0201);
    second.splitType = 0; // none written
    EXPECT_EQ(read[1].screens[1], second);
    EXPECT_EQ(read[1].screens[2], read[0].screens[0]);
    const _SCREEN_INFO &s = read[0].screens[0];
    EXPECT_EQ(s.name, odd.name);
    EXPECT_EQ(s.resolutionIndex, 255);
    EXPECT_EQ(s.windowLeft, 0);
    EXPECT_EQ(s.edgeBlend[0].gammaCode, 255);
    // 70000 passes unchanged, so this field is not clamped as the three above are.
    EXPECT_EQ(s.mosaicTop, 70000);
    EXPECT_EQ(reports[0].ClampedCount(), 3);
    // The report cites the same clamped values whether the screen is read first or third.
    EXPECT_EQ(reports[1].ClampedExamples(), reports[0].ClampedExamples());
}

// The seams a screen gets from the section named by its port, whatever the
// letter case of the keys, wherever the section stands, however the ports'
// sections alternate.
TEST(ScreenProjectSections, SeamsFollowThePortsSections)
{
    // The screens are on ports 512 and 513. Each case's seam sections are placed once before them
    // and once after them.
    const QString screens = QStringLiteral("[SCREEN-1]\r\nSCREENSRC=512\r\nUY2_P-3=0\r\n"
                                           "[SCREEN-2]\r\nSCREENSRC=513\r\nUY2_P-3=0\r\n");
    struct Case {
        const char *name;
        QString seams;
        std::array<int, 2> left;
        std::array<int, 2> splitType;
    };
    // Keys match whatever their letter case, but only by the whole name. Only a header of exactly
    // [512] names port 512, so [0512] and [512 ] are ignored. When [513] is given twice, the first
    // one counts (6, not 8). A number is read from its leading digits: -12x gives -12, and
    // 1234567890 gives 123456789.
    const std::vector<Case> cases = {
        {"as a save writes them", "[512]\r\nLEFTSEAM=1\r\nWNDSPLITTYPE=2\r\n[513]\r\nLEFTSEAM=3\r\n", {1, 3}, {2, 0}},
        {"letter case of the keys", "[512]\r\nleftSeam=4\r\nWndSplitType=5\r\n", {4, 0}, {5, 0}},
        {"keys of other lengths or names", "[512]\r\nLEFTSEAMS=1\r\nLEFTSEEM=2\r\nSEAM=3\r\nWNDSPLITTYPE0=4\r\n",
         {0, 0}, {0, 0}},
        {"the ports alternate", "[512]\r\nLEFTSEAM=1\r\n[513]\r\nLEFTSEAM=2\r\n[0512]\r\nLEFTSEAM=9\r\n"
                                "[512 ]\r\nWNDSPLITTYPE=3\r\n",
         {1, 2}, {0, 0}},
        {"a port's section given again", "[513]\r\nLEFTSEAM=6\r\n[512]\r\nLEFTSEAM=7\r\n[513]\r\nLEFTSEAM=8\r\n",
         {7, 6}, {0, 0}},
        {"numbers as the old readers took them", "[512]\r\nLEFTSEAM=-12x\r\n[513]\r\nLEFTSEAM=1234567890\r\n",
         {-12, 123456789}, {0, 0}},
    };
    for (const Case &c : cases) {
        for (const bool before : {true, false}) {
            // With the seams first, the reader must match sections to screens it has not yet met.
            const ProjectScreens read = Read(before ? c.seams + screens : screens + c.seams);
            ASSERT_EQ(read.screens.size(), 2u) << c.name;
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(read.screens[i].leftSeam, c.left[i]) << c.name << " screen " << i;
                EXPECT_EQ(read.screens[i].splitType, c.splitType[i]) << c.name << " screen " << i;
            }
        }
    }
}

// Every key of a screen given one odd value: the screen reads the same, and
// is reported the same, as the first section of a file or after others.
TEST(ScreenProjectSections, EveryKeyReadsAlikeWhereverItsScreenStands)
{
    OutputTable t = Table(3);
    for (int i = 0; i < 3; ++i)
        PutScreen(t, i, RichScreen(std::uint16_t(i + 1), PortId(0x0200 + i)));
    IniDoc doc;
    SaveScreensToProject(&doc, t);
    const QString all = doc.Text();
    const qsizetype third = all.indexOf(QStringLiteral("[SCREEN-3]"));
    ASSERT_GT(third, 0);
    // The odd values cover beyond sixteen bits in both directions, beyond 32 bits, negative, not a
    // number, and the sixteen-bit maximum. Only the agreement between the two positions is
    // checked, not the values themselves.
    for (const QString &odd : QStringList{"70000", "-70000", "4294967296", "-1", "x", "65535"}) {
        QString last = all.sliced(third);
        // Every value but the name's and the port's, which names the seams.
        last.replace(QRegularExpression(QStringLiteral("^((?!SCREENNAME|SCREENSRC)[^=\\r\\n]+)=[^\\r\\n]*"),
                                        QRegularExpression::MultilineOption),
                     QStringLiteral("\\1=") + odd);
        ProjectLoadReport reports[2];
        ProjectScreens read[2];
        const QString texts[] = {last, all.first(third) + last};
        for (int i = 0; i < 2; ++i)
            read[i] = Read(texts[i], reports[i]);
        ASSERT_EQ(read[0].screens.size(), 1u) << odd.toStdString();
        ASSERT_EQ(read[1].screens.size(), 3u) << odd.toStdString();
        EXPECT_EQ(read[1].screens[2], read[0].screens[0]) << odd.toStdString();
        EXPECT_EQ(reports[1].ClampedCount(), reports[0].ClampedCount()) << odd.toStdString();
        EXPECT_EQ(reports[1].ClampedExamples(), reports[0].ClampedExamples()) << odd.toStdString();
    }
}

// The settings the processor never reported for a screen stay marked through
// a file: the mark goes with the screen that has it (and with no other, so a
// file of screens read whole is as it always was) and comes back with it
// alone; a mark no screen could hold is read as every setting unreported.
TEST(ScreenProjectSections, TheSettingsNeverReportedStayMarked)
{
    // The marks are bit flags combined with |. The first and third screens carry different pairs,
    // and the second carries none.
    constexpr std::uint8_t kBlendingAndGamma = kBlendingUnreported | kGammaUnreported;
    constexpr std::uint8_t kLevels = kBrightnessUnreported | kContrastUnreported;
    OutputTable t = Table(3);
    _SCREEN_INFO first = RichScreen(1, 0x0200);
    first.unreported = kBlendingAndGamma;
    _SCREEN_INFO third = RichScreen(3, 0x0202);
    third.unreported = kLevels;
    PutScreen(t, 0, first);
    PutScreen(t, 1, RichScreen(2, 0x0201));
    PutScreen(t, 2, third);
    IniDoc doc;
    SaveScreensToProject(&doc, t);
    const QString text = doc.Text();
    // Only the two marked screens write SCREENUNREPORTED.
    EXPECT_EQ(text.count(QStringLiteral("SCREENUNREPORTED=")), 2);

    // Unlike the keys in the missing-key test, an absent mark does not take the previous screen's
    // value: screen 2 reads as unmarked.
    const ProjectScreens read = Read(text);
    ASSERT_EQ(read.screens.size(), 3u);
    EXPECT_EQ(read.screens[0].unreported, kBlendingAndGamma);
    EXPECT_EQ(read.screens[1].unreported, 0); // after a marked screen
    EXPECT_EQ(read.screens[2].unreported, kLevels);

    QString odd = text;
    // 255 is a mark no screen could hold. It reads as kEverySettingUnreported and counts as
    // exactly one clamp.
    odd.replace(QStringLiteral("SCREENUNREPORTED=%1\r\n").arg(kBlendingAndGamma),
                QStringLiteral("SCREENUNREPORTED=255\r\n"));
    ProjectLoadReport report;
    const ProjectScreens oddRead = Read(odd, report);
    ASSERT_EQ(oddRead.screens.size(), 3u);
    EXPECT_EQ(oddRead.screens[0].unreported, kEverySettingUnreported);
    EXPECT_EQ(report.ClampedCount(), 1);
}

TEST(ScreenProjectSections, AFileCannotGrowTheTablesWithoutBound)
{
    // Port index 1023 is kept and 1024 is dropped. Of the kProjectMaxCount + 5 complete screens,
    // only kProjectMaxCount remain.
    QString text = QStringLiteral("[OUTPUTPORT-1024]\r\nOUTPUTPORT=5\r\n[OUTPUTPORT-1023]\r\nOUTPUTPORT=6\r\n");
    for (int i = 1; i <= kProjectMaxCount + 5; ++i)
        text += QStringLiteral("[SCREEN-%1]\r\nSCREENID=%1\r\nUY2_P-3=1\r\n").arg(i);
    const ProjectScreens read = Read(text);
    EXPECT_EQ(read.ports, (std::vector<std::pair<int, PortId>>{{1023, 6}}));
    EXPECT_EQ(read.screens.size(), std::size_t(kProjectMaxCount));
}

TEST(ScreenProjectSections, FilesOfOlderInstallationsAreRead)
{
    QTemporaryDir dir;
    const QString body = QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=2\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"
                                        "[SCREEN-1]\r\nSCREENID=1\r\nSCREENNAME=%1\r\nSCREENSRC=512\r\n"
                                        "SCREENMOSICHS=1920\r\nUY2_P-3=0\r\n[512]\r\nTOPSEAM=7\r\n");
    struct Case {
        const char *codePage; // null: UTF-16LE with the mark
        QString name;
    } cases[] = {
        {nullptr, QStringLiteral("\u5927\u5c4f")},
        {"CP936", QStringLiteral("\u5927\u5c4f")},
        {"CP1251", QStringLiteral("\u042d\u043a\u0440\u0430\u043d")},
    };
    // The legacy code page is process-wide, so it is saved here and restored after the loop. Each
    // coded case sets it to the page its bytes were encoded in.
    const QByteArray before = platform::legacyCodePage();
    for (const Case &c : cases) {
        const QString text = body.arg(c.name);
        QByteArray bytes;
        if (c.codePage) {
            bytes = *platform::encodeCodePage(text, c.codePage);
            platform::setLegacyCodePage(c.codePage);
        } else {
            // The UTF-16LE case writes the byte-order mark, then the string's UTF-16 code units as
            // raw bytes.
            bytes = QByteArray("\xFF\xFE", 2);
            bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        }
        const QString path = dir.filePath(QStringLiteral("old.pro"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        // Each of the three files must give the same text. The name must match, SCREENMOSICHS must
        // fill mosaicLeft, and TOPSEAM from [512] must fill the top seam.
        const auto read = ReadProjectText(path);
        ASSERT_TRUE(read);
        const ProjectScreens screens = Read(*read);
        EXPECT_EQ(screens.outputCount, 2);
        ASSERT_EQ(screens.screens.size(), 1u);
        EXPECT_EQ(screens.screens[0].name, c.name) << (c.codePage ? c.codePage : "UTF-16LE");
        EXPECT_EQ(screens.screens[0].mosaicLeft, 1920);
        EXPECT_EQ(screens.screens[0].topSeam, 7);
    }
    platform::setLegacyCodePage(before);
}
