// Files no installation wrote: each gives a clear outcome and no crash.
#include "ProjectTestSupport.h"
#include "device/tables/OutputTable.h"
#include "device/files/ProjectReader.h"
#include "platform/LegacyCodePage.h"
#include "projects/ProjectDocument.h"
#include "projects/ScreenSections.h"
#include "projects/ScreenTypeSection.h"
#include "workarea/ScreenProjectSections.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace slate {
namespace {

struct Loaded {
    bool opened = false;
    int layoutMode = -1;
    std::optional<ProjectScreens> screens;
    QStringList skipped;
};

Loaded loadBytes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pro"));
    EXPECT_TRUE(test::writeAll(path, bytes));
    Loaded loaded;
    OutputTable outputs;
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<ScreenTypeSection>([] { return 0; },
                                                          [&loaded](int mode) { loaded.layoutMode = mode; }));
    registry.Register(std::make_shared<ScreensSection>(
        outputs, [&loaded](const ProjectScreens &screens) { loaded.screens = screens; }));
    auto readers = registry.NewReaders({path, ProjectLoadKind::Full});
    ProjectParseResult result = ParseProjectFile(path, readers);
    loaded.opened = result.opened;
    if (result.opened) {
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
    }
    loaded.skipped = result.report.Examples();
    return loaded;
}

QByteArray utf16(const QString &text)
{
    return test::utf16File(text);
}

TEST(HostileProjectFileTest, EachGivesAClearOutcome)
{
    const QString tail = QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n");
    struct Case {
        const char *name;
        QByteArray bytes;
        int layoutMode; // -1: the section did not apply
        std::function<void(const Loaded &)> check;
    };
    QByteArray invalidUtf16 = utf16(QStringLiteral("[Screen"));
    invalidUtf16.append("\x00\xD8\x00\xD8\xFF\xDF", 6); // lone surrogates
    invalidUtf16 += utf16(QStringLiteral("]\r\n") + tail).mid(2);
    invalidUtf16.append('\x41'); // an odd last byte
    const QByteArray whole = utf16(tail + QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=3\r\n"));
    const std::vector<Case> cases = {
        {"huge count", utf16(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=2147483647\r\n") + tail), 2,
         [](const Loaded &l) {
             ASSERT_TRUE(l.screens && l.screens->outputCount);
             EXPECT_LE(*l.screens->outputCount, kProjectMaxCount);
         }},
        {"count beyond int", utf16(QStringLiteral("[OUTPUTPORTNUMBER]\r\nNUMBER=99999999999999999999\r\n") + tail),
         2,
         [](const Loaded &l) {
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = loadBytes(c.bytes);
        EXPECT_TRUE(loaded.opened);
        EXPECT_EQ(loaded.layoutMode, c.layoutMode);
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
        EXPECT_EQ(loaded.layoutMode, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.pro"));
        ASSERT_TRUE(test::writeAll(path, c.bytes));
        const std::optional<QString> text = ReadProjectText(path);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->contains(QStringLiteral("SCREENNAME=") + c.name));
    }
    platform::setLegacyCodePage("CP1252");
}

} // namespace
} // namespace slate
