/*
 * Checks the text lookups: layout picture names by index, mode names by language, baud-rate texts,
 * and the schedule day list as built from whichever language file is loaded. Out-of-range indexes
 * and missing translations give an empty text, except the short picture names, which give "N/A".
 */
#include "FileFixture.h"

#include "device/files/LanguageFile.h"
#include "device/files/ScheduleList.h"
#include "device/tables/TextTables.h"

using namespace slate;

namespace {

// The cases sit on the first and last index of each group, so an off-by-one at a group boundary
// would show. An index past the users picture, or below zero, has no picture.
TEST(TextTables, LayoutPictures)
{
    struct Case {
        int index;
        const char *name;
    } cases[] = {
        {0, "1.png"},   {1, "2_0.png"}, {2, "2_1.png"},  {3, "3_0.png"},   {8, "3_5.png"},
        {9, "4_0.png"}, {19, "4_10.png"}, {20, "5_0.png"}, {27, "5_7.png"}, {28, "6_0.png"},
        {46, "8_0.png"}, {55, "9_0.png"}, {63, "9_8.png"}, {64, "users.png"}, {65, ""},
        {-1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetLayoutImageName(c.index), QString::fromLatin1(c.name)) << c.index;
    EXPECT_EQ(GetShortLayoutImageName(0), "1.png");
    EXPECT_EQ(GetShortLayoutImageName(3), "16_2.png");
    EXPECT_EQ(GetShortLayoutImageName(4), "users.png");
    EXPECT_EQ(GetShortLayoutImageName(5), "N/A");
    EXPECT_EQ(GetShortLayoutImageName(-1), "N/A");
}

TEST(TextTables, ModeNamesAndBaudRates)
{
    // A language with no mode table, such as Russian here, gives an empty name, just as index 5 or
    // -1 does.
    EXPECT_EQ(GetModeName(1, u"English"), "standard");
    EXPECT_EQ(GetModeName(4, u"Chinese"), u"强化3"_qs);
    EXPECT_EQ(GetModeName(1, u"Russian"), "");
    EXPECT_EQ(GetModeName(5, u"English"), "");
    EXPECT_EQ(GetModeName(-1, u"English"), "");
    EXPECT_EQ(GetBaudRateText(0), "9600");
    EXPECT_EQ(GetBaudRateText(5), "921600");
    EXPECT_EQ(GetBaudRateText(6), "");
}

class ScheduleTextsTest : public test::FileFixture {};

// Two UTF-16 language files are written. The second lacks IDS_DAY3 and IDS_EVERYWEEK.
TEST_F(ScheduleTextsTest, ALanguageWithoutAKeyShowsItEmpty)
{
    writeBytes(path("Language/English.ini"),
               utf16(u"[Setting]\r\nLanguage=English\r\n[String]\r\nIDS_DAY1=Mon\r\nIDS_DAY3=Wed\r\n"
                     u"IDS_DAY7=Sun\r\nIDS_EVERYWEEK=Weekly\r\n"_qs));
    writeBytes(path("Language/Other.ini"),
               utf16(u"[Setting]\r\nLanguage=Other\r\n[String]\r\nIDS_DAY1=Lun\r\nIDS_DAY7=Dim\r\n"_qs));
    _SCHEDULE_INFO weekly;
    weekly.cycle = _SCHEDULE_INFO::Weekly;
    // 0x45 sets bits 0, 2 and 6, and the expected text names the first, third and seventh day.
    weekly.weekdays = 0x45;

    // The texts are read for the current language, so each language switch needs its own
    // LoadScheduleTexts.
    InitLanguage("English");
    LoadScheduleTexts();
    EXPECT_EQ(ScheduleRowTexts(weekly, g_scheduleTexts())[1], "Mon,Wed,Sun");
    InitLanguage("Other");
    LoadScheduleTexts();
    // The missing IDS_DAY3 keeps its place as an empty item between commas; it is not dropped and
    // not filled from English.
    EXPECT_EQ(ScheduleRowTexts(weekly, g_scheduleTexts())[1], "Lun,,Dim");
    // A reload replaces every text, so English's "Weekly" does not carry over.
    EXPECT_EQ(g_scheduleTexts()[ScheduleText::EveryWeek], "");
}

} // namespace
