// The schedule runner with an injected clock, the schedule editor's rules and
// files, and both windows against the simulated processor.
#include "ProjectTestSupport.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "device/files/ScheduleList.h"
#include "device/tables/TextTables.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/ScheduleEditor.h"
#include "projects/ScheduleRunner.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace slate {
namespace {

// Builds a task from a date and a time. In the table below, cycle 1 marks every-day tasks, 2
// once-tasks and 3 weekday tasks, as the case names show. Action 0 is the one the runner reports
// through recallPreset.
_SCHEDULE_INFO Task(int cycle, QDate date, QTime time, int action, int preset = 0, std::uint8_t weekdays = 0)
{
    _SCHEDULE_INFO t;
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    t.cycle = cycle;
    t.action = action;
    t.preset = preset;
    t.weekdays = weekdays;
    return t;
}

// 2024-03-07 falls on a Thursday, so kSunday is three days later and kMonday four; the weekday
// cases tick across the Sunday-to-Monday boundary.
const QDate kThursday(2024, 3, 7);
const QDate kSunday(2024, 3, 10);
const QDate kMonday(2024, 3, 11);

// One row of the runner table: the tasks are saved to a file, the clock starts at start and is set
// to each entry of ticks before one Tick; ended says whether any Tick reported the end of the run.
struct RunnerCase {
    const char *name;
    std::vector<_SCHEDULE_INFO> tasks;
    QDateTime start;
    std::vector<QDateTime> ticks;
    std::vector<int> recalled; // preset indexes, in order
    bool ended;
};

// Lets gtest name a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const RunnerCase &c, std::ostream *os) { *os << c.name; }

struct ScheduleRunnerTest : ::testing::TestWithParam<RunnerCase> {};

TEST_P(ScheduleRunnerTest, Runs)
{
    const RunnerCase &c = GetParam();
    QTemporaryDir dir;
    ScheduleList file;
    // The runner only starts from a file, so the tasks go through SaveToFile and Start, and each
    // row exercises the file format as well as the timing.
    file.tasks = QList<_SCHEDULE_INFO>(c.tasks.begin(), c.tasks.end());
    const QString path = dir.filePath(QStringLiteral("s.smfx"));
    ASSERT_TRUE(file.SaveToFile(path));

    QDateTime now = c.start;
    std::vector<int> recalled;
    ScheduleRunnerHooks hooks;
    // now is captured by reference: assigning it in the loop is the only thing that moves the
    // runner's clock.
    hooks.now = [&now] { return now; };
    hooks.recallPreset = [&recalled](int index) { recalled.push_back(index); };
    ScheduleRunner runner(hooks);
    ASSERT_EQ(runner.Start(path), ScheduleRunner::StartResult::Started);
    bool ended = false;
    for (const QDateTime &tick : c.ticks) {
        now = tick;
        // Tick is written first so it is called on every tick, even after an earlier one reported
        // the end; the || keeps ended true once set.
        ended = runner.Tick() || ended;
    }
    EXPECT_EQ(recalled, c.recalled);
    EXPECT_EQ(ended, c.ended);
    // A run that reported its end must also have stopped, and one that did not must still be
    // running.
    EXPECT_EQ(runner.Running(), !c.ended);
}

QDateTime At(QDate d, int h, int m, int s) { return {d, QTime(h, m, s)}; }

// In AStalledTimerStillRunsTheTaskInTheGap no tick lands on 10:00:00, yet the jump from 9:59:58 to
// 10:00:01 still recalls preset 3 and ends the run, so a tick covers the seconds since the
// previous one. UnorderedOnceTasksAllRun lists 10:00:05 before 10:00:02 in the file, yet recalls 2
// then 5. Two every-day tasks at 10:00 recall only preset 2. In EveryDayAndOnceGoesOn the
// every-day task keeps the run going after the once-task ran.
INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleRunnerTest,
    ::testing::Values(
        RunnerCase{"OnceTodayRunsOnceAndEnds",
                   {Task(2, kThursday, QTime(10, 0), 0, 4)},
                   At(kThursday, 9, 59, 58),
                   {At(kThursday, 9, 59, 59), At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 1)},
                   {4},
                   true},
        RunnerCase{"OnceYesterdayNeverRunsAndGoesOn",
                   {Task(2, kThursday.addDays(-1), QTime(10, 0), 0, 4)},
                   At(kThursday, 9, 59, 58),
                   {At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 1)},
                   {},
                   false},
        RunnerCase{"TwoTicksInOneSecondRunOnce",
                   {Task(1, kThursday, QTime(10, 0), 0, 1)},
                   At(kThursday, 9, 59, 59),
                   {At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 1)},
                   {1},
                   false},
        RunnerCase{"TwoTasksAtOneTimeTheLaterOneRuns",
                   {Task(1, kThursday, QTime(10, 0), 0, 1), Task(1, kThursday, QTime(10, 0), 0, 2)},
                   At(kThursday, 9, 59, 59),
                   {At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 1)},
                   {2},
                   false},
        RunnerCase{"SundayOnlyRunsOnSunday",
                   {Task(3, kThursday, QTime(10, 0), 0, 6, 0x40)},
                   At(kSunday, 9, 59, 59),
                   {At(kSunday, 10, 0, 0), At(kMonday, 9, 59, 59), At(kMonday, 10, 0, 0)},
                   {6},
                   false},
        RunnerCase{"MondayOnlyRunsOnMonday",
                   {Task(3, kThursday, QTime(10, 0), 0, 7, 0x01)},
                   At(kSunday, 9, 59, 59),
                   {At(kSunday, 10, 0, 0), At(kMonday, 9, 59, 59), At(kMonday, 10, 0, 0)},
                   {7},
                   false},
        RunnerCase{"EveryDayAndOnceGoesOn",
                   {Task(1, kThursday, QTime(9, 0), 0, 1), Task(2, kThursday, QTime(10, 0), 0, 2)},
                   At(kThursday, 9, 59, 59),
                   {At(kThursday, 10, 0, 0), At(kThursday, 10, 0, 1)},
                   {2},
                   false},
        RunnerCase{"AStalledTimerStillRunsTheTaskInTheGap",
                   {Task(2, kThursday, QTime(10, 0), 0, 3)},
                   At(kThursday, 9, 59, 57),
                   {At(kThursday, 9, 59, 58), At(kThursday, 10, 0, 1)},
                   {3},
                   true},
        RunnerCase{"UnorderedOnceTasksAllRun",
                   {Task(2, kThursday, QTime(10, 0, 5), 0, 5), Task(2, kThursday, QTime(10, 0, 2), 0, 2)},
                   At(kThursday, 10, 0, 0),
                   {At(kThursday, 10, 0, 2), At(kThursday, 10, 0, 3), At(kThursday, 10, 0, 5),
                    At(kThursday, 10, 0, 6)},
                   {2, 5},
                   true}),
    [](const ::testing::TestParamInfo<RunnerCase> &info) { return std::string(info.param.name); });

// An empty path gives NoFile and a path with no file behind it gives Missing; neither start leaves
// the runner running.
TEST(ScheduleRunnerStart, RefusesWhatItCannotRun)
{
    QTemporaryDir dir;
    ScheduleRunner runner;
    EXPECT_EQ(runner.Start({}), ScheduleRunner::StartResult::NoFile);
    EXPECT_EQ(runner.Start(dir.filePath(QStringLiteral("none.smfx"))), ScheduleRunner::StartResult::Missing);
    EXPECT_FALSE(runner.Running());
}

// The editor's messages go into messages, and the texts it uses are set to short known strings so
// the tests can find them by content.
struct ScheduleEditorTest : ::testing::Test {
    QTemporaryDir dir;
    QStringList messages;
    ScheduleEditor editor;
    void SetUp() override
    {
        g_scheduleTexts()[ScheduleText::OneDay] = QStringLiteral("one day");
        g_scheduleTexts()[ScheduleText::Script] = QStringLiteral("script");
        g_scheduleTexts()[ScheduleText::ListNoContent] = QStringLiteral("empty");
        g_scheduleTexts()[ScheduleText::PleaseSelectOne] = QStringLiteral("select");
        editor.Hooks().message = [this](const QString &t) { messages << t; };
    }
    // A valid set of form fields on kThursday at 08:30 with preset 3; the preset name carries a
    // comma and an umlaut, so saving and reading back must keep both.
    ScheduleFields fields(int cycle, int method, std::uint8_t weekdays = 0, QString scene = {})
    {
        ScheduleFields f;
        f.date = kThursday;
        f.time = QTime(8, 30);
        f.cycle = cycle;
        f.method = method;
        f.weekdays = weekdays;
        f.presetIndex = 3;
        f.presetName = QStringLiteral("Abend, Bühne");
        f.scenePath = std::move(scene);
        return f;
    }
};

TEST_F(ScheduleEditorTest, ValidationAndListEditing)
{
    // Texts longer than a task holds: a path one byte past the longest the
    // system opens (told before it is looked for), a preset name as long.
    const int most = _SCHEDULE_INFO::kTextMaxBytes;
    // With kTextMaxBytes at 4095, as the expected message states, left(most - 2) keeps 4093
    // one-byte characters when the temporary path is ASCII. The three-byte UTF-8 '中' then makes
    // 4096 bytes, one past the limit. No such file exists, so the length message shows that length
    // is checked before existence.
    const QString longPath = dir.filePath(QString(most, u'x')).left(most - 2) + QStringLiteral("中");
    ScheduleFields longPreset = fields(1, 0);
    // 4095 / 3 + 1 = 1366 characters of a three-byte UTF-8 ideograph give 4098 bytes, matching the
    // expected message.
    longPreset.presetName = QString(most / 3 + 1, u'名');
    // The refusals are: a weekday task with no weekday chosen, a scene task whose file is missing,
    // one whose path is empty, and the two over-long texts.
    const struct {
        ScheduleFields f;
        QStringList said; // in the message, in this order
    } refused[] = {
        {fields(3, 0, 0), {QStringLiteral("one day")}},
        {fields(1, 1, 0, dir.filePath(QStringLiteral("missing.sce"))), {QStringLiteral("script")}},
        {fields(1, 1, 0, QString()), {QStringLiteral("script")}},
        {fields(1, 1, 0, longPath), {QStringLiteral("path is 4096 bytes"), QStringLiteral("at most 4095"),
                                     QStringLiteral("Shorten the scene's name")}},
        {longPreset, {QStringLiteral("name is 4098 bytes"), QStringLiteral("at most 4095"),
                      QStringLiteral("shorter name")}},
    };
    // Each refused Add must show exactly one message. Each expected part is searched from where
    // the previous one was found, so the parts must appear in the listed order.
    for (const auto &r : refused) {
        messages.clear();
        EXPECT_FALSE(editor.Add(r.f));
        ASSERT_EQ(messages.size(), 1);
        qsizetype from = 0;
        for (const QString &part : r.said) {
            from = messages[0].indexOf(part, from);
            EXPECT_GE(from, 0) << part.toStdString() << " in " << messages[0].toStdString();
        }
    }
    // No refused Add left a task behind.
    EXPECT_TRUE(editor.Tasks().isEmpty());
    // With no tasks at all, Delete reports the empty list rather than asking for a selection.
    EXPECT_FALSE(editor.Delete(0));
    EXPECT_EQ(messages.takeLast(), QStringLiteral("empty"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(editor.Add(fields(2, 0)));
    // With tasks present, index -1 means no row is chosen and gets the select message instead.
    EXPECT_FALSE(editor.Delete(-1));
    EXPECT_EQ(messages.takeLast(), QStringLiteral("select"));
    ASSERT_TRUE(editor.Delete(0));
    EXPECT_EQ(editor.Tasks().size(), 2);
    // A Weekly switched back to Every Day keeps the weekdays in the task.
    ASSERT_TRUE(editor.Modify(0, fields(1, 0, 0x41)));
    // The stored mask 0x41 is bits 0 and 6, which the runner table uses for Monday and Sunday.
    EXPECT_EQ(editor.Tasks()[0].weekdays, 0x41);
}

TEST_F(ScheduleEditorTest, TheExtensionRule)
{
    // The suffix .smfx is added unless the name already ends with it in any letter case. A name
    // ending in .smf still gets it, and a bare "smfx" with no dot is treated as a name, not an
    // extension.
    EXPECT_EQ(ScheduleEditor::WithExtension(QStringLiteral("/a/show")), QStringLiteral("/a/show.smfx"));
    EXPECT_EQ(ScheduleEditor::WithExtension(QStringLiteral("/a/SHOW.SMFX")), QStringLiteral("/a/SHOW.SMFX"));
    EXPECT_EQ(ScheduleEditor::WithExtension(QStringLiteral("/a/x.smf")), QStringLiteral("/a/x.smf.smfx"));
    EXPECT_EQ(ScheduleEditor::WithExtension(QStringLiteral("smfx")), QStringLiteral("smfx.smfx"));
}

// Round-trip through the same reader the runner uses: task 0 is a weekday preset task with mask 65
// (0x41), and task 1 is a scene task.
TEST_F(ScheduleEditorTest, ASavedScheduleReadsBackThroughTheScheduleReader)
{
    const QString scene = dir.filePath(QStringLiteral("Halle, Süd.sce"));
    ASSERT_TRUE(test::writeAll(scene, "x"));
    ASSERT_TRUE(editor.Add(fields(3, 0, 65)));
    ASSERT_TRUE(editor.Add(fields(2, 1, 0, scene)));
    // Save given a name without the extension writes plan.smfx and remembers that path.
    ASSERT_TRUE(editor.Save(dir.filePath(QStringLiteral("plan"))));
    EXPECT_EQ(editor.SchedulePath(), dir.filePath(QStringLiteral("plan.smfx")));
    ScheduleList read;
    ASSERT_TRUE(read.LoadFromFile(dir.filePath(QStringLiteral("plan.smfx"))));
    ASSERT_EQ(read.tasks.size(), 2);
    EXPECT_EQ(read.tasks[0].weekdays, 65);
    EXPECT_EQ(read.tasks[0].preset, 3);
    EXPECT_EQ(read.tasks[0].PresetName(), QStringLiteral("Abend, Bühne"));
    EXPECT_EQ(read.tasks[1].ScenePath(), scene);
    // SameNumbers compares the numeric fields of the task read back with the one the editor still
    // holds.
    EXPECT_TRUE(read.tasks[1].SameNumbers(editor.Tasks()[1]));
    // Opened again, the editor saves to the same file without asking.
    ScheduleEditor again;
    // Open records the file as the save target, so Save with an empty path writes there instead of
    // failing.
    ASSERT_TRUE(again.Open(dir.filePath(QStringLiteral("plan.smfx"))));
    EXPECT_EQ(again.Tasks().size(), 2);
    EXPECT_TRUE(again.Save({}));
}

TEST_F(ScheduleEditorTest, SaveFailuresAndDeleteAll)
{
    QStringList warnings;
    // Failed saves go to warning while the empty-list notice goes to message, so the two are
    // checked separately.
    editor.Hooks().warning = [&warnings](const QString &t) { warnings << t; };
    g_scheduleTexts()[ScheduleText::SaveFailed] = QStringLiteral("failed");
    g_scheduleTexts()[ScheduleText::SureDeleteAll] = QStringLiteral("all?");

    // Nothing to save; a target that cannot be written forgets the path.
    EXPECT_FALSE(editor.Save(dir.filePath(QStringLiteral("plan"))));
    // An empty list is refused before anything is written.
    EXPECT_EQ(messages.takeLast(), QStringLiteral("empty"));
    ASSERT_TRUE(editor.Add(fields(1, 0)));
    ASSERT_TRUE(editor.Save(dir.filePath(QStringLiteral("plan"))));
    // The folder does not exist, so the write fails, a single warning is shown and the remembered
    // path is cleared.
    EXPECT_FALSE(editor.Save(dir.filePath(QStringLiteral("no/such/folder/plan"))));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("failed")});
    EXPECT_TRUE(editor.SchedulePath().isEmpty());

    // Delete All asks; the opened file stays the target of Save.
    ASSERT_TRUE(editor.Open(dir.filePath(QStringLiteral("plan.smfx"))));
    bool answer = false;
    // confirm agrees only when asked the delete-all question and answer is true, so any other
    // question also counts as a refusal.
    editor.Hooks().confirm = [&answer](const QString &q) { return q == QStringLiteral("all?") && answer; };
    EXPECT_FALSE(editor.DeleteAll());
    EXPECT_EQ(editor.Tasks().size(), 1);
    answer = true;
    EXPECT_TRUE(editor.DeleteAll());
    EXPECT_TRUE(editor.Tasks().isEmpty());
    // Delete All leaves the save target as Open set it.
    EXPECT_EQ(editor.SchedulePath(), dir.filePath(QStringLiteral("plan.smfx")));
}

TEST_F(ScheduleEditorTest, TheEditorWindowNumbersItsRowsFromOne)
{
    // The window is built from empty arguments. OnCycle(2) picks a once-task, so each AddTask adds
    // a row from the form's default fields.
    CCustomScheduleDlg dlg({}, {});
    dlg.Editor().Hooks().message = [this](const QString &t) { messages << t; };
    dlg.OnCycle(2);
    for (int i = 0; i < 3; ++i)
        dlg.AddTask();
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);
    dlg.List()->SetSelectionMark(0);
    dlg.OnDelete();
    ASSERT_EQ(dlg.List()->GetItemCount(), 2);
    // After the first row goes, the remaining rows are renumbered 1 and 2 rather than keeping 2
    // and 3.
    EXPECT_EQ(dlg.List()->GetItemText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(dlg.List()->GetItemText(1, 0), QStringLiteral("2"));
}

TEST(ScheduleRunnerWindow, RunAndStopAskFirstAndAnEmptyPathIsToldWithoutAQuestion)
{
    g_scheduleTexts()[ScheduleText::ScheduleStart] = QStringLiteral("start?");
    g_scheduleTexts()[ScheduleText::ScheduleStop] = QStringLiteral("stop?");
    g_scheduleTexts()[ScheduleText::ScheduleSelect] = QStringLiteral("choose");
    QTemporaryDir dir;
    ScheduleList file;
    file.tasks = {Task(1, kThursday, QTime(10, 0), 0, 1)};
    const QString path = dir.filePath(QStringLiteral("s.smfx"));
    ASSERT_TRUE(file.SaveToFile(path));

    QStringList told;
    bool answer = false;
    CRunScheduleDlg::Hooks hooks;
    hooks.chooseFile = [path] { return path; };
    hooks.message = [&told](const QString &t) { told << t; };
    // confirm also records each question in told, so told shows messages and questions in the
    // order they came.
    hooks.confirm = [&told, &answer](const QString &q) {
        told << q;
        return answer;
    };
    CRunScheduleDlg dlg({}, hooks);
    CGdipButton *run = dlg.Button(CRunScheduleDlg::kRun);

    // An empty path: told at once, nothing asked; Run stays unpressed.
    answer = true;
    // answer is true here, yet told holds only the select text: an empty path is refused before
    // any question is asked.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(told, QStringList{QStringLiteral("choose")});
    EXPECT_FALSE(run->GetChecked());

    g_scheduleTexts()[ScheduleText::EveryDay] = QStringLiteral("daily");
    QTest::mouseClick(dlg.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    // Column 1 shows the cycle's text from the table as it stood at Browse; ApplyLanguage reads
    // the table again.
    EXPECT_EQ(dlg.List()->GetItemText(0, 1), QStringLiteral("daily"));
    g_scheduleTexts()[ScheduleText::EveryDay] = QStringLiteral("täglich");
    dlg.ApplyLanguage(); // a language switch renames the shown rows too
    EXPECT_EQ(dlg.List()->GetItemText(0, 1), QStringLiteral("täglich"));
    // A declined start leaves the runner idle and the button unpressed.
    answer = false;
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_FALSE(dlg.Runner().Running());
    EXPECT_FALSE(run->GetChecked());
    answer = true;
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(dlg.Runner().Running());
    EXPECT_TRUE(run->GetChecked());
    EXPECT_EQ(run->text(), QStringLiteral("stop?"));

    // Stop cancelled: the run goes on, pressed; confirmed: it stops.
    answer = false;
    // A declined stop keeps the run going, the button pressed and the timer active.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(dlg.Runner().Running());
    EXPECT_TRUE(run->GetChecked());
    EXPECT_TRUE(dlg.RunTimer()->isActive());
    answer = true;
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_FALSE(dlg.Runner().Running());
    EXPECT_FALSE(run->GetChecked());
    EXPECT_FALSE(dlg.RunTimer()->isActive());
    // Once stopped, the button shows the start text again.
    EXPECT_EQ(run->text(), QStringLiteral("start?"));
}

// As many lines as asked, each with every field empty: each is a task.
QByteArray MinimalTaskLines(int count) { return QByteArray(",,,,,,,,,,,\n").repeated(count); }

// A file of more tasks than a day has seconds is refused whole; what is no
// task does not count, and a text longer than a task holds costs no copy.
TEST(ScheduleFileRead, MoreTasksThanADayHasSecondsAreRefusedWhole)
{
    QTemporaryDir dir;
    // 4 << 20 is 4,194,304 bytes, about a thousand times the 4095-byte text limit.
    const QByteArray longText(4 << 20, 'a');
    struct Case {
        const char *name;
        QByteArray bytes;
        ScheduleFileRead::Outcome outcome;
        int tasks;
    };
    // Exactly kMaxScheduleTasks task lines load, and one more is refused whole with no tasks kept.
    // Lines like "no task" are not counted toward the limit. A task whose preset-name field and
    // quoted scene-path field are far too long still loads.
    const std::vector<Case> cases = {
        {"a day's seconds", MinimalTaskLines(kMaxScheduleTasks), ScheduleFileRead::Loaded, kMaxScheduleTasks},
        {"one more", MinimalTaskLines(kMaxScheduleTasks + 1), ScheduleFileRead::TooManyTasks, 0},
        {"lines that are no task",
         QByteArray("no task\n").repeated(kMaxScheduleTasks + 1) + MinimalTaskLines(1), ScheduleFileRead::Loaded, 1},
        {"long texts", "1,1,1,10,0,0,1,0,0,2," + longText + ",\"" + longText + "\",\n", ScheduleFileRead::Loaded, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("s.smfx"));
        ASSERT_TRUE(test::writeAll(file, c.bytes));
        const ScheduleFileRead read = ReadScheduleFile(file);
        EXPECT_EQ(read.outcome, c.outcome);
        ASSERT_EQ(read.tasks.size(), c.tasks);
        // For the one-task cases both texts must come back empty: the over-long texts are dropped
        // rather than cut short.
        if (c.tasks == 1) {
            EXPECT_TRUE(read.tasks[0].PresetName().isEmpty());
            EXPECT_TRUE(read.tasks[0].ScenePath().isEmpty());
        }
        if (c.tasks > 1)
            continue; // the list's own read is shown by the small files
        // The list a runner or editor keeps is left as it was.
        ScheduleList list;
        list.tasks = {Task(1, kThursday, QTime(10, 0), 0, 1)};
        // LoadFromFile returns true only for a Loaded read; in the refused case it keeps the one
        // task set here instead of clearing it.
        EXPECT_EQ(list.LoadFromFile(file), c.outcome == ScheduleFileRead::Loaded);
        EXPECT_EQ(list.tasks.size(), 1);
    }
}

// Browse, Run and Open on a file of too many tasks: told, nothing shown,
// nothing run, the rows as they were.
TEST(ScheduleWindowsTooManyTasks, AreRefusedWithAMessage)
{
    g_scheduleTexts()[ScheduleText::ScheduleStart] = QStringLiteral("start?");
    QTemporaryDir dir;
    const QString tooMany = dir.filePath(QStringLiteral("many.smfx"));
    ASSERT_TRUE(test::writeAll(tooMany, MinimalTaskLines(kMaxScheduleTasks + 1)));
    QStringList told;
    CRunScheduleDlg::Hooks hooks;
    hooks.chooseFile = [tooMany] { return tooMany; };
    hooks.message = [&told](const QString &t) { told << t; };
    CRunScheduleDlg runner({}, hooks);
    QTest::mouseClick(runner.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    // Browse refuses the file with the too-many-tasks text and shows no rows.
    EXPECT_EQ(told, QStringList{ScheduleEditorTexts::TooManyTasks()});
    EXPECT_EQ(runner.List()->GetItemCount(), 0);
    told.clear();
    QTest::mouseClick(runner.Button(CRunScheduleDlg::kRun), Qt::LeftButton);
    // Run is refused with the same text, so the button stays unpressed with its start text.
    EXPECT_EQ(told, QStringList{ScheduleEditorTexts::TooManyTasks()});
    EXPECT_FALSE(runner.Runner().Running());
    EXPECT_FALSE(runner.Button(CRunScheduleDlg::kRun)->GetChecked());
    EXPECT_EQ(runner.Button(CRunScheduleDlg::kRun)->text(), QStringLiteral("start?"));

    CCustomScheduleDlg::Hooks editorHooks;
    editorHooks.chooseOpenFile = [tooMany] { return tooMany; };
    CCustomScheduleDlg editor({}, editorHooks);
    told.clear();
    editor.Editor().Hooks().message = [&told](const QString &t) { told << t; };
    // The editor first holds one every-day row, so the test can show that a refused Open leaves it
    // in place.
    editor.OnCycle(1);
    editor.AddTask();
    QTest::mouseClick(editor.Button(CCustomScheduleDlg::kOpen), Qt::LeftButton);
    EXPECT_EQ(told, QStringList{ScheduleEditorTexts::TooManyTasks()});
    EXPECT_EQ(editor.List()->GetItemCount(), 1);
    EXPECT_EQ(editor.Editor().Tasks().size(), 1);
}

// The windows read through their reader, whose answer may come later: Run
// shows itself running meanwhile and starts on the answer; an answer that
// comes after the close, or after Clear, changes nothing.
TEST(ScheduleWindowsReadLater, StartOnTheAnswerAndDropStaleOnes)
{
    g_scheduleTexts()[ScheduleText::ScheduleStart] = QStringLiteral("start?");
    g_scheduleTexts()[ScheduleText::ScheduleStop] = QStringLiteral("stop?");
    QTemporaryDir dir;
    ScheduleList file;
    file.tasks = {Task(1, kThursday, QTime(10, 0), 0, 1)};
    const QString path = dir.filePath(QStringLiteral("s.smfx"));
    ASSERT_TRUE(file.SaveToFile(path));

    std::vector<std::pair<QString, std::function<void(ScheduleFileRead)>>> pending;
    // Each read the window asks for waits in pending until answerAll. answerAll moves the list out
    // first, so a callback that starts a new read adds to an empty list instead of the one being
    // walked.
    auto answerAll = [&pending] {
        auto waiting = std::move(pending);
        pending.clear();
        for (auto &[p, done] : waiting)
            done(ReadScheduleFile(p));
    };
    int asked = 0;
    CRunScheduleDlg::Hooks hooks;
    hooks.chooseFile = [path] { return path; };
    // Each question is counted and always agreed to, since ++asked is at least 1.
    hooks.confirm = [&asked](const QString &) { return ++asked > 0; };
    // Reads are deferred: nothing reaches the window until answerAll runs the stored callback.
    hooks.readFile = [&pending](const QString &p, std::function<void(ScheduleFileRead)> done) {
        pending.emplace_back(p, std::move(done));
    };
    CRunScheduleDlg dlg({}, hooks);
    CGdipButton *run = dlg.Button(CRunScheduleDlg::kRun);

    QTest::mouseClick(dlg.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    // Browse shows nothing until its read is answered.
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    answerAll();
    EXPECT_EQ(dlg.List()->GetItemCount(), 1);

    QTest::mouseClick(run, Qt::LeftButton);
    // While the read for Run is pending, the window is starting but the runner is not running; the
    // button already shows pressed and Browse is disabled.
    EXPECT_TRUE(dlg.Starting());
    EXPECT_FALSE(dlg.Runner().Running());
    EXPECT_TRUE(run->GetChecked());
    EXPECT_FALSE(dlg.Button(CRunScheduleDlg::kBrowse)->isEnabled());
    // A second click while reading asks nothing and reads nothing more.
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pending.size(), 1u);
    answerAll();
    // The answer itself starts the runner and its timer.
    EXPECT_TRUE(dlg.Runner().Running());
    EXPECT_TRUE(dlg.RunTimer()->isActive());
    EXPECT_EQ(run->text(), QStringLiteral("stop?"));

    QTest::mouseClick(run, Qt::LeftButton);
    // This click stops the run, since confirm always agrees.
    ASSERT_FALSE(dlg.Runner().Running());
    // Stopped: a Browse answered after Clear shows nothing.
    QTest::mouseClick(dlg.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    // Clear comes before the Browse answer, so the late answer must not refill the rows or the
    // path.
    QTest::mouseClick(dlg.Button(CRunScheduleDlg::kClear), Qt::LeftButton);
    answerAll();
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    EXPECT_TRUE(dlg.SchedulePath().isEmpty());

    // Started again, and the window closed before the answer.
    QTest::mouseClick(dlg.Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    // A fresh Browse is answered so Run has a path. Run's own read is then left pending when
    // Shutdown runs, and its late answer starts nothing.
    answerAll();
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(dlg.Starting());
    dlg.Shutdown();
    answerAll();
    EXPECT_FALSE(dlg.Runner().Running());
    EXPECT_FALSE(dlg.RunTimer()->isActive());
}

} // namespace
} // namespace slate
