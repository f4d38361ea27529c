/*
 * These tests cover a project section that stores an integer layout mode under [ScreenType]. Wall
 * holds the mode; registryFor wires the section's getter and setter to that Wall, and load feeds
 * plain text through parsing and then each reader's Apply. The tests check that modes 0 to 2
 * round-trip through a file, the exact bytes written for mode 1, and which inputs change the mode
 * and which leave it alone.
 */
#include "device/files/IniDoc.h"
#include "projects/ProjectDocument.h"
#include "projects/ScreenTypeSection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace slate {
namespace {

struct Wall {
    int layoutMode = 0;
};

// The lambdas hold the Wall by reference, so the Wall must outlive the registry and its readers.
ProjectSectionRegistry registryFor(Wall &wall)
{
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<ScreenTypeSection>([&wall] { return wall.layoutMode; },
                                                          [&wall](int mode) { wall.layoutMode = mode; }));
    return registry;
}

void load(const QString &text, Wall &wall)
{
    auto registry = registryFor(wall);
    auto readers = registry.NewReaders({});
    ProjectLoadReport report;
    ParseProjectText(text, readers, report);
    for (auto &reader : readers)
        reader.reader->Apply(report);
}

TEST(ScreenTypeSectionTest, EveryLayoutTypeRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    for (int mode : {0, 1, 2}) {
        Wall saved{mode};
        ASSERT_TRUE(WriteProjectFile(path, registryFor(saved).CaptureSave({path, true})));
        // Each load starts from a different mode (2 for mode 0, otherwise 0), so a reader that
        // changed nothing would fail.
        Wall loaded{mode == 0 ? 2 : 0};
        auto registry = registryFor(loaded);
        auto readers = registry.NewReaders({path});
        ProjectParseResult result = ParseProjectFile(path, readers);
        ASSERT_TRUE(result.opened);
        for (auto &reader : readers)
            reader.reader->Apply(result.report);
        EXPECT_EQ(loaded.layoutMode, mode);
    }
}

TEST(ScreenTypeSectionTest, BytesAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wall.pro"));
    // An older, longer file in its place leaves no tail behind.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is longer than the new output, so a write that did not truncate would leave x's
    // after it.
    old.write(QByteArray(4000, 'x'));
    old.close();
    Wall wall{1};
    ASSERT_TRUE(WriteProjectFile(path, registryFor(wall).CaptureSave({path, true})));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QStringLiteral("[ScreenType]\r\nType=LED_SCREEN_DIFFERENT\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // The expected bytes are UTF-16LE: an FF FE mark, then each character as its low byte followed
    // by its high byte.
    for (QChar c : expected)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST(ScreenTypeSectionTest, AnyKeyCountsAndAnUnknownValueChangesNothing)
{
    struct Case {
        const char *text;
        int before;
        int after;
    };
    // The value must match exactly, case and spacing included, while the key name is ignored; a
    // lone byte-order mark or empty text leaves the mode unchanged.
    const Case cases[] = {
        {"[ScreenType]\r\nType=LCD_SCREEN\r\n", 0, 2},
        {"[ScreenType]\r\nOther=LED_SCREEN_DIFFERENT\r\n", 0, 1},
        {"[ScreenType]\r\nType=lcd_screen\r\n", 1, 1},
        {"[ScreenType]\r\nType= LCD_SCREEN\r\n", 1, 1},
        {"\xFF\xFE", 1, 1},
        {"", 2, 2},
    };
    for (const Case &c : cases) {
        Wall wall{c.before};
        load(QString::fromLatin1(c.text), wall);
        EXPECT_EQ(wall.layoutMode, c.after) << c.text;
    }
}

} // namespace
} // namespace slate
