// Both schedule windows on the real main window: reached from their menu
// items, and a run with a sped-up clock against the simulated processor.
#include "ProjectTestSupport.h"
#include "device/files/ScheduleList.h"
#include "device/protocol/CommandIds.h"
#include "projects/CCustomScheduleDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"

#include <QTest>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

struct ScheduleLoopback : LinkedWindowFixture {
    MainWindowProjects *projects = nullptr;
    void configure(COrrin_SlateDlg &w) override { projects = new MainWindowProjects(w, *services); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(sim::ProcessorState{});
        ASSERT_FALSE(HasFatalFailure());
        projects->ConnectMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }
    std::vector<CommandFrame> framesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> out;
        for (const auto &frame : processor.Frames())
            if (frame.id() == id)
                out.push_back(frame);
        return out;
    }
};

TEST_F(ScheduleLoopback, ARunRecallsThePresetAndLoadsTheSceneOnTime)
{
    window->Menu().Trigger(MainMenu::kCustomSchedule);
    ASSERT_TRUE(projects->ScheduleEditorDlg()->isVisible());
    window->Menu().Trigger(MainMenu::kRunSchedule);
    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    ASSERT_TRUE(runner->isVisible());

    // A scene file, and a schedule: preset 3 at 10:00:00, the scene at 10:00:05.
    const QString scene = path(QStringLiteral("Halle, Süd.sce"));
    ASSERT_TRUE(test::writeAll(scene, test::utf16File(QStringLiteral("[ScreenType]\r\nType=LCD_SCREEN\r\n"))));
    const QDate today(2024, 3, 7);
    ScheduleList schedule;
    _SCHEDULE_INFO preset;
    preset.year = 2024, preset.month = 3, preset.day = 7, preset.hour = 10;
    preset.cycle = _SCHEDULE_INFO::Once;
    preset.action = _SCHEDULE_INFO::RecallPreset;
    preset.preset = 2;
    _SCHEDULE_INFO load = preset;
    load.second = 5;
    load.action = _SCHEDULE_INFO::LoadScene;
    load.SetScenePath(scene);
    schedule.tasks = {preset, load};
    const QString file = path(QStringLiteral("day.smfx"));
    ASSERT_TRUE(schedule.SaveToFile(file));

    // The clock runs a second per check, starting just before the first task.
    QDateTime now(today, QTime(9, 59, 58));
    runner->Runner().Hooks().now = [&now] { return now; };
    runner->DialogHooks().chooseFile = [file] { return file; };
    QTest::mouseClick(runner->Button(CRunScheduleDlg::kBrowse), Qt::LeftButton);
    EXPECT_EQ(runner->SchedulePath(), file);
    QTest::mouseClick(runner->Button(CRunScheduleDlg::kRun), Qt::LeftButton);
    ASSERT_TRUE(runner->Runner().Running());
    EXPECT_FALSE(runner->Button(CRunScheduleDlg::kBrowse)->isEnabled());
    for (int i = 0; i < 10 && runner->Runner().Running(); ++i) {
        now = now.addSecs(1);
        runner->OnRunTimer();
        if (now.time() == QTime(10, 0, 1)) {
            // The recall's job-done report ends its busy state before the scene.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
        }
    }
    EXPECT_FALSE(runner->Runner().Running()); // the last once-task ran
    EXPECT_TRUE(runner->Button(CRunScheduleDlg::kBrowse)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !framesOf(CMD_DATA_EXCHANGE).empty(); }, 10000));
    const auto recalls = framesOf(CMD_PRESET);
    ASSERT_EQ(recalls.size(), 1u);
    EXPECT_EQ(recalls[0].params()[0], 0);
    EXPECT_EQ(recalls[0].params()[1], 2);
    EXPECT_EQ(framesOf(CMD_DATA_EXCHANGE)[0].params()[0], 5);
}

} // namespace
} // namespace slate
