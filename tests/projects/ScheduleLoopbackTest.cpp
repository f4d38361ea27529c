// Both schedule windows on the real main window, reached and worked by clicks
// as an operator does: a schedule made in the editor and run by the runner
// with a clock stepped by the test, against the simulated processor.
#include "ProjectTestSupport.h"
#include "controls/CDropButton.h"
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "device/files/ScheduleList.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/TextTables.h"
#include "controls/CMyEdit.h"
#include "controls/ControlIdMap.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/CSceneNameDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "shell/BusyDisplay.h"
#include "shell/ModalDriver.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "support/FileDialogAnswer.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimeEdit>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

struct ScheduleWindows : LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(sim::ProcessorState{});
        ASSERT_FALSE(HasFatalFailure());
        window->show();
        // A menu open when the read-back's busy display comes is closed by it.
        ASSERT_TRUE(FirstReadBackEnded());
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    bool clickMenu(int id) { return test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(id)); }
    bool settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }
    std::vector<CommandFrame> framesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> out;
        for (const auto &frame : processor.Frames())
            if (frame.id() == id)
                out.push_back(frame);
        return out;
    }
    bool told(ScheduleText text) const
    {
        for (const MessageRequest &m : messages)
            if (m.text == g_scheduleTexts()[text])
                return true;
        return false;
    }
};

TEST_F(ScheduleWindows, AScheduleMadeInTheEditorRecallsThePresetAndLoadsTheSceneOnTime)
{
    const QDate today(2024, 3, 7);
    const QString scene = path(QStringLiteral("Halle, Süd.sce"));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));

    // Built at their first opening.
    EXPECT_EQ(window->findChild<CCustomScheduleDlg *>(), nullptr);
    EXPECT_EQ(window->findChild<CRunScheduleDlg *>(), nullptr);
    // The editor: preset 3 once at 10:00:00, the scene once at 10:00:05.
    ASSERT_TRUE(clickMenu(MainMenu::kCustomSchedule));
    CCustomScheduleDlg *editor = window->findChild<CCustomScheduleDlg *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 5000));
    editor->DialogHooks().chooseSceneFile = [scene] { return scene; };
    editor->DialogHooks().chooseSaveFile = [this] { return path(QStringLiteral("day")); };
    editor->DateEdit()->setDate(today);
    editor->TimeEdit()->setTime(QTime(10, 0, 0));
    click(editor->Button(CCustomScheduleDlg::kOnce));
    click(editor->Button(CCustomScheduleDlg::kPreset));
    editor->PresetList()->SetCurSel(2);
    click(editor->Button(CCustomScheduleDlg::kAdd));
    editor->TimeEdit()->setTime(QTime(10, 0, 5));
    click(editor->Button(CCustomScheduleDlg::kScene));
    click(editor->Button(CCustomScheduleDlg::kBrowse));
    click(editor->Button(CCustomScheduleDlg::kAdd));
    ASSERT_EQ(editor->List()->GetItemCount(), 2);
    EXPECT_EQ(editor->List()->GetItemText(1, 0), QStringLiteral("2"));
    // The task names its scene; the whole path shows on hover.
    EXPECT_EQ(editor->List()->GetItemText(1, 5), QStringLiteral("Halle, Süd"));
    EXPECT_EQ(editor->List()->item(1, 5)->toolTip(), PlainToolTip(scene));

    // A click on the preset row shows it; Modify rewrites it from the fields.
    CListCtrlCl *rows = editor->List();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0, 3)).center());
    EXPECT_EQ(editor->TimeEdit()->time(), QTime(10, 0, 0));
    EXPECT_EQ(editor->PresetList()->GetCurSel(), 2);
    click(editor->Button(CCustomScheduleDlg::kPreset));
    editor->TimeEdit()->setTime(QTime(9, 59, 59));
    click(editor->Button(CCustomScheduleDlg::kModify));
    EXPECT_EQ(rows->GetItemText(0, 3), QStringLiteral("09:59:59"));
    editor->TimeEdit()->setTime(QTime(10, 0, 0));
    click(editor->Button(CCustomScheduleDlg::kModify));
    EXPECT_EQ(rows->GetItemText(0, 3), QStringLiteral("10:00:00"));
    click(editor->Button(CCustomScheduleDlg::kSave));
    const QString file = path(QStringLiteral("day.smfx"));
    EXPECT_TRUE(told(ScheduleText::SaveSuccess));
    ASSERT_TRUE(QFileInfo(file).isFile());

    // The runner: Browse shows the file's tasks; Run asks, then runs.
    ASSERT_TRUE(clickMenu(MainMenu::kRunSchedule));
    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->isVisible(); }, 5000));
    QDateTime now(today, QTime(9, 59, 58));
    runner->Runner().Hooks().now = [&now] { return now; };
    runner->DialogHooks().chooseFile = [file] { return file; };
    // The file is read on the job queue; the rows come with its answer.
    click(runner->Button(CRunScheduleDlg::kBrowse));
    EXPECT_EQ(runner->SchedulePath(), file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->List()->GetItemCount() == 2; }, 5000));
    messages.clear();
    click(runner->Button(CRunScheduleDlg::kRun));
    EXPECT_TRUE(told(ScheduleText::ScheduleStart));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->Runner().Running(); }, 5000));
    EXPECT_EQ(runner->Button(CRunScheduleDlg::kRun)->text(), g_scheduleTexts()[ScheduleText::ScheduleStop]);
    EXPECT_FALSE(runner->Button(CRunScheduleDlg::kBrowse)->isEnabled());
    EXPECT_FALSE(runner->Button(CRunScheduleDlg::kClear)->isEnabled());

    // One check a second; the recall's read-back ends its busy state before
    // the scene's time comes.
    for (int i = 0; i < 10 && runner->Runner().Running(); ++i) {
        now = now.addSecs(1);
        runner->OnRunTimer();
        if (now.time() == QTime(10, 0, 0)) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_PRESET).size() == 1; }, 10000));
            ASSERT_TRUE(settled());
        }
    }
    EXPECT_FALSE(runner->Runner().Running()); // the last once-task ran
    ASSERT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_DATA_EXCHANGE).empty(); }, 10000));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(runner->Button(CRunScheduleDlg::kBrowse)->isEnabled());
    EXPECT_EQ(runner->Button(CRunScheduleDlg::kRun)->text(), g_scheduleTexts()[ScheduleText::ScheduleStart]);
    const auto recalls = framesOf(CMD_PRESET);
    ASSERT_EQ(recalls.size(), 1u);
    EXPECT_EQ(recalls[0].params()[0], 0);
    EXPECT_EQ(recalls[0].params()[1], 2);
    EXPECT_EQ(framesOf(CMD_DATA_EXCHANGE)[0].params()[0], 5);

    // Clear empties the shown list and the path; Run then asks for a file.
    click(runner->Button(CRunScheduleDlg::kClear));
    EXPECT_EQ(runner->List()->GetItemCount(), 0);
    EXPECT_TRUE(runner->SchedulePath().isEmpty());
    messages.clear();
    click(runner->Button(CRunScheduleDlg::kRun));
    EXPECT_TRUE(told(ScheduleText::ScheduleSelect));
    EXPECT_FALSE(runner->Runner().Running());
}

// A scene named as long as the scene prompt takes (83 Chinese characters, a
// file name of 253 bytes), added in a project kept where the program keeps
// a new one, is scheduled from the project's folder by the operator's clicks:
// the task names the scene, and the runner loads it on time into the
// processor.
TEST_F(ScheduleWindows, ASceneNamedAsLongAsThePromptTakesIsScheduledFromTheProjectFolder)
{
    const QString folder = path(QStringLiteral("home/operator/.local/share/orrin-slate/Project/2026-12-17"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SetCurrentProjectFile(folder + QStringLiteral("/2026-12-17.pro"));
    const QString name = QStringLiteral("东厅晚间主题演讲与嘉宾座谈会随后是音乐表演和当天的闭幕致辞欢迎各位来宾光临我们的年度盛会")
                             .repeated(2)
                             .left(83);
    ASSERT_EQ((name + QStringLiteral(".sce")).toUtf8().size(), 253);

    // The scenes panel from the navigation bar; the name typed into the add tile's prompt.
    window->NavigationBar()->show();
    ASSERT_TRUE(test::ClickAsOperator(window->NavigationBar()->Button(kPanelScenes)));
    CSceneInfoDlg *scenes = ScenesPanel(window->WorkArea());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible(); }, 5000));
    testing_support::WhenModal<CSceneNameDlg>([name](CSceneNameDlg &prompt) {
        test::TypeAsOperator(prompt.NameEdit(), name);
        test::ClickAsOperator(prompt.control(CSceneNameDlg::kButtonOk));
    });
    ASSERT_TRUE(test::ClickAsOperator(scenes, scenes->SlotTile(0).center()));
    ASSERT_TRUE(settled());
    ASSERT_EQ(scenes->List().Names(), QStringList{name});
    const QString scene = folder + QLatin1Char('/') + name + QStringLiteral(".sce");
    ASSERT_TRUE(QFileInfo(scene).isFile());

    // The editor: once today at 10:00:00, the scene chosen in the project's folder.
    const QDate today(2024, 3, 7);
    ASSERT_TRUE(clickMenu(MainMenu::kCustomSchedule));
    CCustomScheduleDlg *editor = projects->ScheduleEditorDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }, 5000));
    editor->DateEdit()->setDate(today);
    editor->TimeEdit()->setTime(QTime(10, 0, 0));
    click(editor->Button(CCustomScheduleDlg::kOnce));
    click(editor->Button(CCustomScheduleDlg::kScene));
    test::FileDialogAnswer answer(scene);
    click(editor->Button(CCustomScheduleDlg::kBrowse));
    messages.clear();
    click(editor->Button(CCustomScheduleDlg::kAdd));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    ASSERT_EQ(editor->List()->GetItemCount(), 1);
    EXPECT_EQ(editor->List()->GetItemText(0, 5), name);
    const QString file = path(QStringLiteral("day.smfx"));
    answer.SetFile(file);
    click(editor->Button(CCustomScheduleDlg::kSave));
    ASSERT_TRUE(told(ScheduleText::SaveSuccess));
    ASSERT_EQ(answer.ShownDialogs().size(), 2u);
    EXPECT_EQ(QFileInfo(answer.ShownDialogs()[0].folder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());

    // The runner reads the file back; at 10:00:00 the scene goes to the processor.
    ASSERT_TRUE(clickMenu(MainMenu::kRunSchedule));
    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->isVisible(); }, 5000));
    QDateTime now(today, QTime(9, 59, 59));
    runner->Runner().Hooks().now = [&now] { return now; };
    click(runner->Button(CRunScheduleDlg::kBrowse));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->List()->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(runner->List()->GetItemText(0, 5), name);
    click(runner->Button(CRunScheduleDlg::kRun));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->Runner().Running(); }, 5000));
    const std::size_t exchanges = framesOf(CMD_DATA_EXCHANGE).size();
    now = now.addSecs(1);
    runner->OnRunTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_DATA_EXCHANGE).size() > exchanges; }, 10000));
    EXPECT_EQ(framesOf(CMD_DATA_EXCHANGE).back().params()[0], 5);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(runner->Runner().Running()); // its one task ran
}

// Tasks whose seconds come while a read-back waits for the processor do what
// they do at any other time, once each: the recall goes out once and its
// job-done report ends the busy display; the scene loads and its exchange
// goes out once. The run goes on and the link still answers.
TEST_F(ScheduleWindows, TasksFallingDuringAReadBackRunOnceAndTheRunGoesOn)
{
    const QString scene = path(QStringLiteral("Foyer.sce"));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));
    _SCHEDULE_INFO preset;
    preset.hour = 10;
    preset.cycle = _SCHEDULE_INFO::EveryDay;
    preset.action = _SCHEDULE_INFO::RecallPreset;
    preset.preset = 3;
    _SCHEDULE_INFO load = preset;
    load.second = 1;
    load.action = _SCHEDULE_INFO::LoadScene;
    load.SetScenePath(scene);
    ScheduleList schedule;
    schedule.tasks = {preset, load};
    const QString file = path(QStringLiteral("day.smfx"));
    ASSERT_TRUE(schedule.SaveToFile(file));

    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    QDateTime now(QDate(2024, 3, 7), QTime(9, 59, 59));
    runner->Runner().Hooks().now = [&now] { return now; };
    runner->DialogHooks().chooseFile = [file] { return file; };
    click(runner->Button(CRunScheduleDlg::kBrowse));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->List()->GetItemCount() == 2; }, 5000));
    click(runner->Button(CRunScheduleDlg::kRun));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->Runner().Running(); }, 5000));

    // The processor takes the read request and says nothing: the read-back waits.
    processor.SetResponder(CMD_READ_DATA, [](const CommandFrame &, const sim::SimState &) {
        return std::vector<sim::Answer>{};
    });
    window->Sync().ReadBack().RestAllAndGetData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
    const auto exchangesOf5 = [this] {
        std::size_t n = 0;
        for (const CommandFrame &frame : framesOf(CMD_DATA_EXCHANGE))
            n += frame.params()[0] == 5 ? 1 : 0;
        return n;
    };
    const std::size_t recallsBefore = framesOf(CMD_PRESET).size();
    const std::size_t exchangesBefore = exchangesOf5();

    now = now.addSecs(1);
    runner->OnRunTimer();
    runner->OnRunTimer(); // a second check within the same second
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(CMD_PRESET).size() == recallsBefore + 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    now = now.addSecs(1);
    runner->OnRunTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exchangesOf5() == exchangesBefore + 1; }, 10000));
    ASSERT_TRUE(settled());

    const auto recalls = framesOf(CMD_PRESET);
    ASSERT_EQ(recalls.size(), recallsBefore + 1);
    EXPECT_EQ(recalls.back().params()[0], 0);
    EXPECT_EQ(recalls.back().params()[1], 3);
    EXPECT_EQ(exchangesOf5(), exchangesBefore + 1);
    EXPECT_TRUE(runner->Runner().Running());
    EXPECT_TRUE(window->IsConnected());
}

struct ScheduleLinkDown : testing_support::ShellFixture {
};

TEST_F(ScheduleLinkDown, TasksLeaveNoBusyStateAndTheRunGoesOn)
{
    prepare();
    startWindow();
    ASSERT_FALSE(window->IsConnected());
    const QString scene = path(QStringLiteral("Foyer.sce"));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));
    _SCHEDULE_INFO preset;
    preset.hour = 10;
    preset.cycle = _SCHEDULE_INFO::EveryDay;
    preset.action = _SCHEDULE_INFO::RecallPreset;
    _SCHEDULE_INFO load = preset;
    load.second = 1;
    load.action = _SCHEDULE_INFO::LoadScene;
    load.SetScenePath(scene);
    ScheduleList schedule;
    schedule.tasks = {preset, load};
    const QString file = path(QStringLiteral("day.smfx"));
    ASSERT_TRUE(schedule.SaveToFile(file));

    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    QDateTime now(QDate(2024, 3, 7), QTime(9, 59, 59));
    runner->Runner().Hooks().now = [&now] { return now; };
    runner->DialogHooks().chooseFile = [file] { return file; };
    QTest::mouseClick(runner->Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->List()->GetItemCount() == 2; }, 5000));
    QTest::mouseClick(runner->Button(CRunScheduleDlg::kRun), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner->Runner().Running(); }, 5000));
    messages.clear();
    now = now.addSecs(1);
    runner->OnRunTimer();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));
    now = now.addSecs(1);
    runner->OnRunTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects->Session().Pending() == 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->Busy().IsShown());
    EXPECT_TRUE(runner->Runner().Running());
}

} // namespace
} // namespace slate
