// Files no installation wrote: each gives a clear outcome and no crash.
#include "ProjectTestSupport.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/LayerProjectSection.h"
#include "device/files/ProjectReader.h"
#include "platform/LegacyCodePage.h"
#include "projects/ProjectDocument.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "workarea/ScreenProjectSections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace slate {
namespace {

// Writes arbitrary bytes to a temporary project file and loads them through a real
// ProjectSectionRegistry holding the screen-type, screens and layer sections. Each section hands
// its result to a Loaded record. The tests then check what was applied and what the
// ProjectLoadReport counted as skipped, clamped or damaged. Cases cover encodings that are broken
// or cut short, numbers past int, sections that repeat or fall out of range, port and screen
// tables that disagree, more sections than the reader keeps, a folder in place of a file, and
// files in legacy code pages.
struct Loaded {
    bool opened = false;
    int layoutMode = -1;
    std::optional<ProjectScreens> screens;
    std::vector<_LAYER_INFO> layers;
    QStringList skipped;
    qint64 skippedCount = 0;
    qint64 clampedCount = 0;
    QStringList damage;
};

// Readers are created before the parse and apply only when the file opened. The report is read in
// every case, and the temporary folder lasts until return.
Loaded loadBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pro"));
    EXPECT_TRUE(test::writeAll(path, bytes));
    Loaded loaded;
    OutputTable outputs;
    ProjectSectionRegistry registry;
    // The getter returns 0, and the setter records the mode read, so layoutMode stays -1 when the
    // section never applied.
    registry.Register(std::make_shared<ScreenTypeSection>([] { return 0; },
                                                          [&loaded](int mode) { loaded.layoutMode = mode; }));
    registry.Register(std::make_shared<ScreensSection>(
        outputs, [&loaded](const ProjectScreens &screens) { loaded.screens = screens; }));
    LayerTable layers;
    registry.Register(std::make_shared<LayerProjectSection>(layers, [&loaded](std::span<const _LAYER_INFO> read) {
        loaded.layers.assign(read.begin(), read.end());
    }));
    auto readers = registry.NewReaders({path, ProjectLoadKind::Full});
    ProjectParseResult result = ParseProjectFile(path, readers);
    loaded.opened = result.opened;
    if (result.opened) {
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
    }
    loaded.skipped = result.report.Examples();
    loaded.skippedCount = result.report.SkippedCount();
    loaded.clampedCount = result.report.ClampedCount();
    loaded.damage = result.report.Damage();
    return loaded;
}

QByteArray utf16(const QString &text)
{
    return test::utf16File(text);
}

TEST(HostileProjectFileTest, EachGivesAClearOutcome)
{
    // A well-formed section setting layout mode 2; placed after the damage, it shows that the read
    // recovers and goes on.
    const QString tail = QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        int layoutMode; // -1: the section did not apply
        std::function<void(const Loaded &)> check;
    };
    QByteArray invalidUtf16 = utf16(QStringLiteral("[Screen"));
    invalidUtf16.append("\x00\xD8\x00\xD8\xFF\xDF", 6); // lone surrogates
    // mid(2) drops the byte order mark that the second piece starts with, so the file has one
    // mark, at its start.
    invalidUtf16 += utf16(QStringLiteral("]\r\n") + tail).mid(2);
    invalidUtf16.append('\x41'); // an odd last byte
    // Cutting 3 bytes off the end removes the final LF and half of the CR, leaving a half
    // character; the ScreenType section before it still applies.
    const QByteArray whole = utf16(tail + QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=3\r\n"));
    const std::vector<Case> cases = {
        {"huge count", utf16(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=2147483647\r\n") + tail), 2,
         [](const Loaded &l) {
             // A count at INT_MAX is still read, but bounded by kProjectMaxCount.
             ASSERT_TRUE(l.screens && l.screens->outputCount);
             EXPECT_LE(*l.screens->outputCount, kProjectMaxCount);
         }},
        {"count beyond int", utf16(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=99999999999999999999\r\n") + tail),
         2,
         [](const Loaded &l) {
             // Twenty digits overflow any int, yet a count is still read and bounded rather than
             // dropped.
             ASSERT_TRUE(l.screens && l.screens->outputCount);
             EXPECT_LE(*l.screens->outputCount, kProjectMaxCount);
         }},
        {"negative section number",
         utf16(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=4\r\n[OUTPUTPORT--5]\r\nOUTPUTPORT=7\r\n") + tail), 2,
         nullptr},
        {"a line of 1 MB", utf16(QStringLiteral("[X-1]\r\nK=") + QString(1 << 20, QLatin1Char('a')) + "\r\n" + tail), 2,
         nullptr},
        {"a header of 1 MB", utf16(QLatin1Char('[') + QString(1 << 20, QLatin1Char('b')) + "\r\n" + tail), 2,
         nullptr},
        {"invalid UTF-16", invalidUtf16, 2, nullptr},
        {"truncated in a character", whole.left(whole.size() - 3), 2, nullptr},
        {"truncated in the mark", QByteArray("\xFF", 1), -1, nullptr},
        {"only the mark", QByteArray("\xFF\xFE", 2), -1, nullptr},
        {"empty file", QByteArray(), -1, nullptr},
        {"binary noise", QByteArray("\x00\x01\x02[\xFF]\x00=\x7F\n\r\x00", 12), -1, nullptr},
        {"section without ] and key without =", utf16(QStringLiteral("[ScreenType\r\nType=LCD_SCREEN\r\njunk\r\n")),
         -1, nullptr},
    };
    // Every case must open, the empty file and binary noise included. A header missing its ] does
    // not start a section, so its Type line is not applied and the mode stays -1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = loadBytes(c.bytes);
        EXPECT_TRUE(loaded.opened);
        EXPECT_EQ(loaded.layoutMode, c.layoutMode);
        if (c.check)
            c.check(loaded);
    }
}

// What the operator is told of each, and that nothing out of range is kept.
TEST(HostileProjectFileTest, HostileTableIsToldAndBounded)
{
    // LAYERHS at INT_MIN becomes -kLayerWindowLimit, a width of 99999999 becomes kLayerWindowLimit
    // and a height of 0 becomes 1, making three clamps; VS -5 is in range and kept.
    const QString layer = QStringLiteral("[LAYER-3]\r\nLAYERONOFF=1\r\nLAYERHS=-2147483648\r\nLAYERHACTIVE=99999999\r\n"
                                         "LAYERVS=-5\r\nLAYERVACTIVE=0\r\n");
    QString manyNames;
    // kMaxSections + 100 distinct names: each of the 100 past the cap is skipped and counted.
    for (std::size_t i = 0; i < ProjectReader::kMaxSections + 100; ++i)
        manyNames += QStringLiteral("[N-%1]\r\n").arg(i);
    // Output ports 512 and 513, and a whole screen section.
    const QString twoPorts = QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=2\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"
                                            "[OUTPUTPORT-1]\r\nOUTPUTPORT=513\r\n");
    // Builds a whole screen section ending in UY2_P-3. The cut case stops after SCREENSRC and
    // yields damage and no screen.
    const auto screen = [](int section, int id, int port) {
        return QStringLiteral("[SCREEN-%1]\r\nSCREENID=%2\r\nSCREENSRC=%3\r\nSCREENSTATUS=1\r\nUY2_P-3=0\r\n")
            .arg(section)
            .arg(id)
            .arg(port);
    };
    struct Case {
        const char *name;
        QString text;
        qint64 skipped;
        qint64 clamped;
        bool damaged;
        std::function<void(const Loaded &)> check;
    };
    // A repeated LAYER-3 keeps the first section and skips the second, with its HS of 7. Layer
    // slots 432 and -1 are each skipped. A port count that disagrees with the port sections is
    // damage, as is a negative or absent count, while a matching count is not. Screen id 99999
    // becomes 0xFFFF and a width of -4 becomes 0.
    const std::vector<Case> cases = {
        {"huge and negative layer values", layer, 0, 3, false,
         [](const Loaded &l) {
             ASSERT_EQ(l.layers.size(), std::size_t(kLayerCount));
             const _LAYER_INFO &x = l.layers[3];
             EXPECT_EQ(x.HS, -kLayerWindowLimit);
             EXPECT_EQ(x.HACTIVE, kLayerWindowLimit);
             EXPECT_EQ(x.VS, -5);
             EXPECT_EQ(x.VACTIVE, 1);
         }},
        {"a repeated section: the first counts", layer + QStringLiteral("[LAYER-3]\r\nLAYERHS=7\r\n"), 1, 3, false,
         [](const Loaded &l) { EXPECT_EQ(l.layers.at(3).HS, -kLayerWindowLimit); }},
        {"layer slots that do not exist", QStringLiteral("[LAYER-432]\r\nLAYERID=432\r\n[LAYER--1]\r\nLAYERID=-1\r\n"),
         2, 0, false, nullptr},
        {"ports declared and missing",
         QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=5\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"), 0, 0, true,
         nullptr},
        {"a count below zero", QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=-7\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"),
         0, 0, true, nullptr},
        {"more port sections than counted",
         QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=1\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"
                        "[OUTPUTPORT-1]\r\nOUTPUTPORT=513\r\n"),
         0, 0, true, nullptr},
        {"port sections without a count", QStringLiteral("[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"), 0, 0, true, nullptr},
        {"a port section numbered past the count",
         QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=1\r\n[OUTPUTPORT-3]\r\nOUTPUTPORT=512\r\n"), 0, 0, true,
         nullptr},
        {"ports as counted", QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=1\r\n[OUTPUTPORT-0]\r\nOUTPUTPORT=512\r\n"),
         0, 0, false, nullptr},
        {"cut in a screen section", QStringLiteral("[SCREEN-1]\r\nSCREENID=1\r\nSCREENSRC=512\r\n"), 0, 0, true,
         [](const Loaded &l) { EXPECT_TRUE(l.screens && l.screens->screens.empty()); }},
        {"cut in a line", QStringLiteral("[ScreenType]\r\nType=LCD_SCR"), 0, 0, true, nullptr},
        {"out of range screen fields",
         twoPorts + QStringLiteral("[SCREEN-1]\r\nSCREENID=99999\r\nSCREENSRC=512\r\nSCREENRESOHACT=-4\r\n"
                                   "UY2_P-3=0\r\n"),
         0, 2, false,
         [](const Loaded &l) {
             ASSERT_TRUE(l.screens && l.screens->screens.size() == 1);
             EXPECT_EQ(l.screens->screens[0].id, 0xFFFF);
             EXPECT_EQ(l.screens->screens[0].outputWidth, 0);
         }},
        {"a position beyond int and a seam of more than nine digits",
         twoPorts
             + QStringLiteral("[SCREEN-1]\r\nSCREENSRC=512\r\nSCREENMOSICHS=-99999999999\r\n"
                              "SCREENMOSICVS=2147483647\r\nUY2_P-3=0\r\n[512]\r\nLEFTSEAM=12345678901\r\n"
                              "TOPSEAM=123456789\r\n"),
         0, 2, false,
         [](const Loaded &l) {
             ASSERT_TRUE(l.screens && l.screens->screens.size() == 1);
             // -99999999999 is past int and becomes INT_MIN. With the eleven-digit LEFTSEAM that
             // gives the two clamps, while a top of exactly INT_MAX and a nine-digit TOPSEAM are
             // kept as written.
             EXPECT_EQ(l.screens->screens[0].mosaicLeft, INT_MIN);
             EXPECT_EQ(l.screens->screens[0].mosaicTop, INT_MAX);
             EXPECT_EQ(l.screens->screens[0].topSeam, 123456789);
         }},
        // A screen is placed on the output of its port, one an output, and
        // saved under its id; bit 15 of a port id is no part of the port.
        {"screens on their ports", twoPorts + screen(1, 1, 512) + screen(2, 2, 0x8000 | 513), 0, 0, false,
         [](const Loaded &l) { EXPECT_TRUE(l.screens && l.screens->screens.size() == 2); }},
        {"a screen on a port the file does not list", twoPorts + screen(1, 1, 512) + screen(2, 2, 999), 0, 0, true,
         nullptr},
        {"a screen and no port at all", screen(1, 1, 512), 0, 0, true, nullptr},
        {"two screens on one port", twoPorts + screen(1, 1, 512) + screen(2, 2, 0x8000 | 512), 0, 0, true, nullptr},
        {"two screens with one id", twoPorts + screen(1, 1, 512) + screen(2, 1, 513), 0, 0, true, nullptr},
        {"more distinct names than any project has", manyNames, 100, 0, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = loadBytes(utf16(c.text));
        ASSERT_TRUE(loaded.opened);
        // The report keeps at most kExamples skipped entries as text, however many it counts, as
        // the 100-name case shows.
        EXPECT_EQ(loaded.skippedCount, c.skipped) << loaded.skipped.join(u'\n').toStdString();
        EXPECT_LE(loaded.skipped.size(), ProjectLoadReport::kExamples);
        EXPECT_EQ(loaded.clampedCount, c.clamped);
        // Damage is checked only as present or absent.
        EXPECT_EQ(!loaded.damage.isEmpty(), c.damaged) << loaded.damage.join(u'\n').toStdString();
        if (c.check)
            c.check(loaded);
    }
}

TEST(HostileProjectFileTest, AFolderInPlaceOfTheFileIsNotOpened)
{
    QTemporaryDir dir;
    OutputTable outputs;
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<ScreensSection>(outputs, [](const ProjectScreens &) {}));
    auto readers = registry.NewReaders({dir.path()});
    // A directory path is reported as not opened.
    EXPECT_FALSE(ParseProjectFile(dir.path(), readers).opened);
}

// Files of older installations: UTF-16LE with the mark, or text in the
// legacy code page of the language.
TEST(HostileProjectFileTest, OlderInstallationFilesAreRead)
{
    struct Case {
        const char *codePage;
        QByteArray bytes;
        QString name;
    };
    const QString chinese = QStringLiteral("屏幕一");
    const QString russian = QStringLiteral("Экран один");
    const QString body = QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n[X-0]\r\nSCREENNAME=");
    // The first two hold legacy bytes that must decode, under the code page set for the case, to
    // the expected name. The third is UTF-16 with its mark and must read the same whatever the
    // code page.
    const Case cases[] = {
        {"CP936", QByteArray("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n[X-0]\r\nSCREENNAME=") +
                      QByteArray("\xC6\xC1\xC4\xBB\xD2\xBB") + "\r\n",
         chinese},
        {"CP1251", QByteArray("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n[X-0]\r\nSCREENNAME=") +
                       QByteArray("\xDD\xEA\xF0\xE0\xED \xEE\xE4\xE8\xED") + "\r\n",
         russian},
        {"CP1252", test::utf16File(body + chinese + QStringLiteral("\r\n")), chinese},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage);
        platform::setLegacyCodePage(c.codePage);
        const Loaded loaded = loadBytes(c.bytes);
        // LED_SCREEN_DIFFERENT reads as layout mode 1.
        EXPECT_EQ(loaded.layoutMode, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.pro"));
        ASSERT_TRUE(test::writeAll(path, c.bytes));
        // ReadProjectText decodes the same bytes directly, apart from the section readers.
        const std::optional<QString> text = ReadProjectText(path);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->contains(QStringLiteral("SCREENNAME=") + c.name));
    }
    // Puts CP1252 back, so later tests read with it.
    platform::setLegacyCodePage("CP1252");
}

} // namespace
} // namespace slate
