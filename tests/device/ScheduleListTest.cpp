/*
 * Exercises ScheduleList from end to end. It covers saving tasks as comma-separated UTF-16 lines
 * and loading them back, parsing and formatting single lines, the byte limit on texts, and the
 * five row texts shown for a task. It also covers how FindDueSchedule picks the task to start. The
 * file tests use the FileFixture helpers path, readBytes and writeBytes. The due-time tests use a
 * plain ScheduleList whose lastChecked and lastStarted fields carry state from one FindDueSchedule
 * call to the next, so within each test the order of calls matters.
 */
#include "FileFixture.h"

#include "device/files/ScheduleList.h"

using namespace slate;

namespace {

// Builds a task with only the clock time, cycle and preset set. Every other field keeps the
// _SCHEDULE_INFO default, which the expected lines below show as zeros and empty texts.
_SCHEDULE_INFO task(int hour, int minute, int second, int cycle, int preset = 0)
{
    _SCHEDULE_INFO t;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.cycle = cycle;
    t.preset = preset;
    return t;
}

class ScheduleListTest : public test::FileFixture {};

TEST_F(ScheduleListTest, SaveThenLoadGivesBackEveryField)
{
    ScheduleList list;
    _SCHEDULE_INFO once = task(8, 30, 0, _SCHEDULE_INFO::Once, 3);
    once.year = 2024;
    once.month = 3;
    once.day = 7;
    once.SetPresetName(u"Утро 早上"_qs);
    _SCHEDULE_INFO weekly = task(23, 59, 59, _SCHEDULE_INFO::Weekly);
    // 0x41 sets bits 0 and 6, and the saved line holds it in decimal as 65.
    weekly.weekdays = 0x41;
    weekly.action = _SCHEDULE_INFO::LoadScene;
    // The path holds a comma and quotes, so its saved field is wrapped in quotes with each inner
    // quote doubled.
    weekly.SetScenePath(u"/home/op/Scenes, old/\"a\".sce"_qs);
    _SCHEDULE_INFO quoted = task(1, 2, 3, _SCHEDULE_INFO::EveryDay);
    // A quote-only name is also wrapped, giving three quotes on each side in the saved line.
    quoted.SetPresetName(u"\"quoted\""_qs);
    list.tasks = {once, weekly, quoted};
    ASSERT_TRUE(list.SaveToFile(path("s.smfx")));

    const QByteArray bytes = readBytes(path("s.smfx"));
    // The file must open with FF FE, the UTF-16 little-endian byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Each line holds year, month, day, hour, minute, second, cycle, weekdays, action, preset,
    // preset name and scene path, then a trailing comma and CRLF. The first line reads as cycle
    // Once = 2, action 0, preset 3.
    EXPECT_EQ(bytes, utf16(u"2024,3,7,8,30,0,2,0,0,3,Утро 早上,,\r\n"
                           u"0,0,0,23,59,59,3,65,1,0,,\"/home/op/Scenes, old/\"\"a\"\".sce\",\r\n"
                           u"0,0,0,1,2,3,1,0,0,0,\"\"\"quoted\"\"\",,\r\n"_qs));

    ScheduleList loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path("s.smfx")));
    ASSERT_EQ(loaded.tasks.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(loaded.tasks[i].SameNumbers(list.tasks[i])) << i;
        EXPECT_EQ(loaded.tasks[i].PresetName(), list.tasks[i].PresetName()) << i;
        EXPECT_EQ(loaded.tasks[i].ScenePath(), list.tasks[i].ScenePath()) << i;
    }
}

TEST_F(ScheduleListTest, ALineEndInATextCannotSplitATask)
{
    _SCHEDULE_INFO t = task(8, 0, 0, 1);
    t.SetScenePath(u"/a\nb\r.sce"_qs);
    // CR and LF in a text each become a space, so the formatted task stays on one line. The path
    // has no comma or quote, so it is written without quotes.
    EXPECT_EQ(FormatScheduleLine(t), "0,0,0,8,0,0,1,0,0,0,,/a b .sce,");
}

TEST_F(ScheduleListTest, ParsesLinesAsOlderFilesWereRead)
{
    // Each case gives a line, whether it parses, and the preset name, scene path and weekdays
    // expected. Weekdays keeps only the low byte, so 321 (0x141) reads as 65.
    struct Case {
        QString line;
        bool ok;
        QString name, path;
        int weekdays;
    } cases[] = {
        {"2024,3,7,8,30,0,2,0,0,3,Name,,", true, "Name", "", 0},
        {"0,0,0,8,0,0,3,321,1,0,,C:\\Scenes\\a.sce,", true, "", "C:\\Scenes\\a.sce", 321 & 0xFF},
        // Unquoted, a comma ends the text: what older files hold reads as it always did.
        {"0,0,0,8,0,0,1,0,1,0,,C:\\a,b.sce,", true, "", "C:\\a", 0},
        // A quote that does not close a field is part of the text.
        {"0,0,0,8,0,0,1,0,0,0,\"half,x,", true, "\"half", "x", 0},
        {"0,0,0,8,0,0,1,0,0,0,\"a\"b,x,", true, "\"a\"b", "x", 0},
        {"0,0,0,8,0,0,1,0,0,0,name", false, "", "", 0},  // eleven fields
        {"0,0,0,8,0,0,1,0,0,0,name,", true, "name", "", 0}, // twelve, the last one empty
        {" 7x,-2,,8,0,0,1,0,0,0,a,b,extra,fields", true, "a", "b", 0},
        {"", false, "", "", 0},
    };
    for (const auto &c : cases) {
        _SCHEDULE_INFO t;
        // 99 is not the hour of any case, so checking hour == 8 shows the parse wrote the field
        // instead of leaving it.
        t.hour = 99;
        EXPECT_EQ(ParseScheduleLine(c.line, t), c.ok) << c.line.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(t.PresetName(), c.name) << c.line.toStdString();
        EXPECT_EQ(t.ScenePath(), c.path) << c.line.toStdString();
        EXPECT_EQ(t.weekdays, c.weekdays) << c.line.toStdString();
        EXPECT_EQ(t.hour, 8) << c.line.toStdString();
    }
    _SCHEDULE_INFO t;
    // Number fields tolerate a leading space and trailing letters: " 7x" reads as 7, "-2" as -2
    // and an empty field as 0.
    ASSERT_TRUE(ParseScheduleLine(u" 7x,-2,,8,0,0,1,0,0,0,a,b,"_qs, t));
    EXPECT_EQ(t.year, 7);
    EXPECT_EQ(t.month, -2);
    EXPECT_EQ(t.day, 0);
}

TEST_F(ScheduleListTest, ATaskHoldsTextsAsLongAsThePathsTheSystemOpens)
{
    // A Chinese scene name of 83 characters in a folder of a few dozen
    // bytes, then the longest path and one byte more, in each script.
    const QString folder = u"/home/operator/.local/share/orrin-slate/Project/2026-12-17/"_qs;
    // '场' takes three bytes in UTF-8, so the 83 characters give 249 bytes, plus the folder and
    // ".sce". The case expects this whole path to fit.
    const QString scene = folder + QString(83, u'场') + u".sce"_qs;
    // The limit counts bytes, not characters. The cases reach exactly the limit, or one byte past
    // it, using one-byte 'a', two-byte 'ж' and three-byte '中'.
    const int most = _SCHEDULE_INFO::kTextMaxBytes;
    const struct {
        const char *what;
        QString text;
        bool kept;
    } cases[] = {
        {"a scene with the longest Chinese name", scene, true},
        {"Latin, the longest", QString(most, u'a'), true},
        {"Latin, one byte more", QString(most + 1, u'a'), false},
        {"Chinese, the longest", QString(most / 3, u'中'), true},
        {"Chinese, one byte more", QString(most / 3, u'中') + u"a"_qs, false},
        {"Cyrillic, one byte more", QString(most / 2, u'ж') + u"ab"_qs, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        _SCHEDULE_INFO t = task(8, 0, 0, 1);
        t.SetScenePath(c.text);
        t.SetPresetName(c.text);
        // A text over the limit is not stored at all: the field reads back empty instead of cut
        // short.
        EXPECT_EQ(t.ScenePath(), c.kept ? c.text : QString());
        EXPECT_EQ(t.PresetName(), c.kept ? c.text : QString());
        // A kept text comes back from its line.
        _SCHEDULE_INFO again;
        // The round trip holds for rejected texts too, since a rejected text formats as an empty
        // field.
        ASSERT_TRUE(ParseScheduleLine(FormatScheduleLine(t), again));
        EXPECT_EQ(again.ScenePath(), t.ScenePath());
        EXPECT_EQ(again.PresetName(), t.PresetName());
    }
}

TEST_F(ScheduleListTest, LoadingKeepsTheOldListWhenTheFileIsMissing)
{
    ScheduleList list;
    list.tasks = {task(1, 0, 0, 1)};
    // A missing file makes LoadFromFile fail and leaves the current tasks untouched.
    EXPECT_FALSE(list.LoadFromFile(path("missing.smfx")));
    EXPECT_EQ(list.tasks.size(), 1);

    // A bad line is skipped, the others load; legacy code-page files are read too.
    platform::setLegacyCodePage("CP1251");
    writeBytes(path("old.smfx"), "0,0,0,8,0,0,1,0,0,0,\xCF\xF0,\r\nbroken\r\n0,0,0,9,0,0,1,0,0,1,b,,\r\n");
    // A successful load replaces the list. The earlier single task is gone and only the two
    // readable lines remain, with "broken" skipped.
    ASSERT_TRUE(list.LoadFromFile(path("old.smfx")));
    ASSERT_EQ(list.tasks.size(), 2);
    EXPECT_EQ(list.tasks[0].PresetName(), u"Пр"_qs);
    // The second line's tenth field sets preset to 1.
    EXPECT_EQ(list.tasks[1].preset, 1);
}

TEST_F(ScheduleListTest, RowTexts)
{
    // Only four texts are set. Wednesday's key is left empty, so its slot in the days column comes
    // out blank.
    ScheduleTexts texts;
    texts[ScheduleText::EveryWeek] = "Weekly";
    texts[ScheduleText::Day1] = "Mon";
    texts[ScheduleText::Day7] = "Sun";
    texts[ScheduleText::ProcScene] = "Scene";
    _SCHEDULE_INFO weekly = task(7, 5, 9, _SCHEDULE_INFO::Weekly);
    weekly.weekdays = 0x45; // Monday, Wednesday (no text), Sunday
    weekly.action = _SCHEDULE_INFO::LoadScene;
    weekly.SetScenePath(u"/home/op/Show/Hall, east.sce");
    // The columns are the cycle text, the days (or the date for Once), the zero-padded time, the
    // action text and the scene's shown name. Days are joined with commas, keeping an empty slot
    // for a set day without a text.
    EXPECT_EQ(ScheduleRowTexts(weekly, texts),
              (std::array<QString, 5>{"Weekly", "Mon,,Sun", "07:05:09", "Scene", "Hall, east"}));
    // A scene task names its scene: the file's name, without ".sce" in any
    // letter case, whichever separator its folder was written with.
    const struct {
        const char *path;
        const char *shown;
    } scenes[] = {
        {"C:\\Shows\\Foyer.SCE", "Foyer"}, {"Foyer.sce", "Foyer"}, {"/shows/plan.pro", "plan.pro"},
        {"/shows/.sce", ".sce"},             {"", ""},
    };
    // A name that would be empty once ".sce" is cut, as with "/shows/.sce", is shown whole. Other
    // extensions stay on the name.
    for (const auto &scene : scenes) {
        weekly.SetScenePath(QString::fromUtf8(scene.path));
        EXPECT_EQ(ScheduleRowTexts(weekly, texts)[4], QString::fromUtf8(scene.shown)) << scene.path;
    }

    _SCHEDULE_INFO once = task(8, 30, 0, _SCHEDULE_INFO::Once);
    once.year = 2024;
    once.month = 3;
    once.day = 7;
    // An action with no text entry gives an empty fourth column, as 7 does here.
    once.action = 7;
    // The date is year-month-day, with month and day padded to two digits.
    EXPECT_EQ(ScheduleRowTexts(once, texts)[1], "2024-03-07");
    EXPECT_EQ(ScheduleRowTexts(once, texts)[3], "");
    // Cycle 9 has no text, so the first column is empty.
    EXPECT_EQ(ScheduleRowTexts(task(0, 0, 0, 9), texts)[0], "");
}

// Due-time rules. 2024-03-06 is a Wednesday.
class DueScheduleTest : public ::testing::Test {
protected:
    // Builds a date-time in March 2024. Day 6 is a Wednesday, 7 a Thursday and 10 a Sunday, which
    // the weekday cases rely on.
    static QDateTime at(int hour, int minute, int second, int day = 6)
    {
        return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
    }
    // Shared by each test's calls, so lastChecked and lastStarted carry over from one
    // FindDueSchedule call to the next.
    ScheduleList list;
};

TEST_F(DueScheduleTest, TheLastTaskAtATimeIsStartedOnceInItsSecond)
{
    // Two tasks share one second, and only the later one in the list is started.
    list.tasks = {task(8, 0, 0, 1, 1), task(8, 0, 0, 1, 2)};
    const _SCHEDULE_INFO *due = FindDueSchedule(list, at(8, 0, 0));
    ASSERT_NE(due, nullptr);
    // The result points at the list's lastStarted copy, not at the entry in tasks.
    EXPECT_EQ(due, &list.lastStarted);
    EXPECT_EQ(due->preset, 2);
    // Half a second later is still the started second, so nothing is returned.
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 0).addMSecs(500)), nullptr);
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 1)), nullptr);
    EXPECT_TRUE(list.lastStarted.SameNumbers(_SCHEDULE_INFO{})); // no candidate clears it
}

TEST_F(DueScheduleTest, CyclesDecideWhetherACandidateIsDue)
{
    _SCHEDULE_INFO onceToday = task(9, 0, 0, _SCHEDULE_INFO::Once);
    onceToday.year = 2024;
    onceToday.month = 3;
    onceToday.day = 6;
    _SCHEDULE_INFO onceOtherDay = onceToday;
    onceOtherDay.day = 7;
    _SCHEDULE_INFO wednesday = task(9, 0, 0, _SCHEDULE_INFO::Weekly);
    // Weekday bits count from Monday as bit 0, so bit 2 is Wednesday and bit 6 is Sunday.
    wednesday.weekdays = 1 << 2;
    _SCHEDULE_INFO sunday = wednesday;
    sunday.weekdays = 1 << 6;
    _SCHEDULE_INFO noDays = wednesday;
    noDays.weekdays = 0;
    struct Case {
        const char *what;
        _SCHEDULE_INFO task;
        int day;
        bool due;
    } cases[] = {
        {"every day", task(9, 0, 0, 1), 6, true},
        {"once, today", onceToday, 6, true},
        {"once, another day", onceOtherDay, 6, false},
        {"weekly, Wednesday on a Wednesday", wednesday, 6, true},
        {"weekly, Wednesday on a Thursday", wednesday, 7, false},
        {"weekly, Sunday on a Sunday", sunday, 10, true},
        {"weekly, no weekday", noDays, 6, false},
        {"unknown cycle", task(9, 0, 0, 4), 6, false},
    };
    for (const auto &c : cases) {
        // A fresh list for each case keeps one case's started state from affecting another.
        ScheduleList one;
        one.tasks = {c.task};
        EXPECT_EQ(FindDueSchedule(one, at(9, 0, 0, c.day)) != nullptr, c.due) << c.what;
    }
}

TEST_F(DueScheduleTest, ANotDueCandidateHidesAnEarlierTaskAtItsTime)
{
    _SCHEDULE_INFO notToday = task(9, 0, 0, _SCHEDULE_INFO::Once);
    notToday.year = 2000;
    // The Once task dated 2000 is the last one at 09:00, so it is the candidate. Because it is not
    // due, the every-day task before it does not run either.
    list.tasks = {task(9, 0, 0, 1), notToday};
    EXPECT_EQ(FindDueSchedule(list, at(9, 0, 0)), nullptr);
}

TEST_F(DueScheduleTest, ASecondBetweenTwoTicksStillRunsOnce)
{
    list.tasks = {task(8, 0, 1, 1, 1), task(8, 0, 2, 1, 2)};
    // This call only records the check time, since neither task's second has come.
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 0)), nullptr);
    // The timer's next tick comes late, at 08:00:03: both missed seconds run, in order.
    const _SCHEDULE_INFO *first = FindDueSchedule(list, at(8, 0, 3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->preset, 1);
    const _SCHEDULE_INFO *second = FindDueSchedule(list, at(8, 0, 3));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->preset, 2);
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 3)), nullptr);
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 4)), nullptr);
}

TEST_F(DueScheduleTest, ACatchUpCrossesMidnightWithTheRightDate)
{
    _SCHEDULE_INFO lastSecond = task(23, 59, 59, _SCHEDULE_INFO::Once);
    lastSecond.year = 2024;
    lastSecond.month = 3;
    lastSecond.day = 6;
    list.tasks = {lastSecond};
    EXPECT_EQ(FindDueSchedule(list, at(23, 59, 58)), nullptr);
    // The missed 23:59:59 is matched against the 6th, the date that second belonged to, so the
    // Once task dated the 6th fires although the clock now shows the 7th.
    EXPECT_NE(FindDueSchedule(list, at(0, 0, 1, 7)), nullptr);
}

TEST_F(DueScheduleTest, LongGapsAreNotReplayed)
{
    list.tasks = {task(8, 0, 0, 1)};
    EXPECT_EQ(FindDueSchedule(list, at(7, 0, 0)), nullptr);
    // Suspended for an hour: 08:00:00 is not made up at 08:30.
    EXPECT_EQ(FindDueSchedule(list, at(8, 30, 0)), nullptr);
    // The current second is checked even after a long gap, so the next day's 08:00:00 starts the
    // task.
    EXPECT_NE(FindDueSchedule(list, at(8, 0, 0, 7)), nullptr);
    // Exactly a day later, with no call in between: a new day, a new start.
    EXPECT_NE(FindDueSchedule(list, at(8, 0, 0, 8)), nullptr);
}

TEST_F(DueScheduleTest, AClockSetBackIntoTheStartedSecondStartsNothing)
{
    list.tasks = {task(8, 0, 0, 1)};
    // The task starts at 08:00:00.900.
    EXPECT_NE(FindDueSchedule(list, at(8, 0, 0).addMSecs(900)), nullptr);
    // Sets the state as if the clock had already been read at 08:00:01 with this task started.
    list.lastChecked = at(8, 0, 1).toSecsSinceEpoch(); // checked a moment later, no call yet
    list.lastStarted = list.tasks[0];
    // The clock now reads earlier than lastChecked, and the started second is not repeated.
    EXPECT_EQ(FindDueSchedule(list, at(8, 0, 0).addMSecs(100)), nullptr);
}

TEST_F(DueScheduleTest, ACatchUpStopsAtItsLimit)
{
    list.tasks = {task(8, 0, 0, 1)};
    EXPECT_EQ(FindDueSchedule(list, at(7, 59, 59)), nullptr);
    // After a check at 07:59:59, a call exactly kMaxScheduleCatchUpSeconds later still catches up
    // 08:00:00.
    EXPECT_NE(FindDueSchedule(list, at(7, 59, 59).addSecs(kMaxScheduleCatchUpSeconds)), nullptr);

    // A separate list, so the start made just above cannot hide the result.
    ScheduleList late;
    late.tasks = list.tasks;
    EXPECT_EQ(FindDueSchedule(late, at(7, 59, 59)), nullptr);
    // One second beyond the limit, the gap counts as too long and 08:00:00 is dropped.
    EXPECT_EQ(FindDueSchedule(late, at(7, 59, 59).addSecs(kMaxScheduleCatchUpSeconds + 1)), nullptr);
}

} // namespace
