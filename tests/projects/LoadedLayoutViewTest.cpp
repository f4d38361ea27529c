// Every way an operator loads a layout on the real main window ends in the
// layer view the band marks: the operator's next drag on a layer moves that
// layer on the simulated processor, not the screen it lies on.
#include "DailySchedule.h"
#include "ProjectTestSupport.h"
#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "projects/COperationDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/PresetCommands.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "workarea/CCell.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

// Layer 0 is shown from this input on the screen of this output.
constexpr PortId kInput = 0x0101;
constexpr PortId kOutput = 0x0000;

// Each test runs on a shown main window with one screen and one layer, linked and past its first
// read-back, with show/show.pro as the current project.
struct LoadedLayoutView : LinkedWindowFixture {
    QString project;

    // One screen on the first output and layer 0 on it, away from its edges.
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartLinkedWindow(sim::OneLayerState(kInput, kOutput));
        ASSERT_FALSE(HasFatalFailure());
        // Showing the window and the navigation bar gives the clicks and the drag real widgets and
        // a visible canvas region to land on.
        window->show();
        window->NavigationBar()->show();
        ASSERT_TRUE(FirstReadBackEnded());
        QDir().mkpath(path(QStringLiteral("show")));
        project = path(QStringLiteral("show/show.pro"));
        // With this as the current project, scenes are saved into the show folder, where the test
        // looks for show/Hall.sce.
        SetCurrentProjectFile(project);
    }

    COPInfoDlg *host() const { return window->WorkArea(); }
    CPictureCtrl &canvas() const { return host()->PaintDlg()->canvas(); }
    bool Save(const QString &file)
    {
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        projects->Session().SaveProjectWithProgress(file, false);
        return saved.wait(10000) && saved.at(0).at(1).toBool();
    }
    // Nothing loads, waits or exchanges any more.
    bool Settled()
    {
        // Waits up to 20 s for all of these at once: no session work pending, the busy display
        // neither shown nor held, no read-back running and no write-back exchange open.
        return QTest::qWaitFor(
            [&] {
                return projects->Session().Pending() == 0 && !window->Busy().IsShown() && !window->Busy().IsHeld()
                       && !window->Sync().ReadBack().Reading()
                       && window->Sync().WriteBack().OpenExchange() == WriteBackSequence::kNone;
            },
            20000);
    }
    bool TabChecked(int tab) const { return window->controlAs<CGdipButton>(tab)->GetChecked(); }

    // The layer view, marked by the band, and the operator's drag of layer 0
    // by its middle reaches the processor as that layer's new window.
    void ExpectTheLayerViewTakesADrag()
    {
        // Both the view mode and the band's tab state are checked, and the output tab must not be
        // the one checked.
        EXPECT_EQ(host()->ViewMode(), kViewLayerSetting);
        EXPECT_TRUE(TabChecked(COrrin_SlateDlg::kTabLayer));
        EXPECT_FALSE(TabChecked(COrrin_SlateDlg::kTabOutput));
        const CCell *item = canvas().model().FindLayer(0);
        ASSERT_NE(item, nullptr);
        // The rectangle is normalized before its centre is taken, so the press lands inside the
        // layer whatever corner order it holds.
        const QPoint from = item->m_rcCanvas.normalized().toQRect().center();
        ASSERT_TRUE(canvas().visibleRegion().contains(from));
        const _LAYER_INFO before = *services->layers().FindLayer(0);
        const _SCREEN_INFO screen = *services->outputs().at(0)->screen;
        // Counts the layer-window commands sent so far, so that only a frame sent after the drag
        // counts.
        const auto layerWindowsSent = [this] {
            const std::vector<CommandFrame> frames = processor.Frames();
            return std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; });
        };
        const auto sentBefore = layerWindowsSent();

        // The events go to the top-level QWindow, so the canvas point is mapped into window
        // coordinates.
        QWindow *handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at = canvas().mapTo(window.get(), from);
        const QPoint to = at + QPoint(30, 20);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        // The press is followed by a short move and then the full move of 30 by 20 pixels before
        // the release.
        QTest::mouseMove(handle, at + QPoint(10, 5));
        QTest::mouseMove(handle, to);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);

        const _LAYER_INFO &moved = *services->layers().FindLayer(0);
        // The layer's HS must change while the screen's mosaic origin stays put, which shows that
        // the drag moved the layer and not the screen.
        EXPECT_NE(moved.HS, before.HS);
        EXPECT_EQ(services->outputs().at(0)->screen->mosaicLeft, screen.mosaicLeft);
        EXPECT_EQ(services->outputs().at(0)->screen->mosaicTop, screen.mosaicTop);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const sim::SimLayer layer = processorModel.State().layers[0];
                // Passes once a new layer-window frame has gone out and the processor's layer left
                // and top equal the moved HS and VS.
                return layerWindowsSent() > sentBefore && layer.left == moved.HS && layer.top == moved.VS;
            },
            10000));
    }
};

// Prepares four saved sources first: a scene named Hall, preset 2's file, wall.pro and a daily
// schedule running that scene. Each case then loads one of them, and the last reads the processor
// back.
TEST_F(LoadedLayoutView, EveryLoadEndsInTheLayerViewTheBandMarks)
{
    // The layout read back, as a scene of the project, a schedule's scene, a
    // preset's own file and a project file; then the processor's own state.
    CSceneInfoDlg *scenes = nullptr;
    QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
    scenes = ScenesPanel(host());
    ASSERT_NE(scenes, nullptr);
    // The name prompt answers "Hall" without a dialog, so clicking slot 0 stores the layout under
    // that name.
    scenes->SetNamePrompt([] { return std::optional<QString>(QStringLiteral("Hall")); });
    QTest::mouseClick(scenes, Qt::LeftButton, {}, scenes->SlotTile(0).center());
    ASSERT_TRUE(Settled());
    ASSERT_EQ(scenes->List().Names(), QStringList{QStringLiteral("Hall")});
    const QString sceneFile = path(QStringLiteral("show/Hall.sce"));
    ASSERT_TRUE(QFileInfo(sceneFile).isFile());
    constexpr int kPreset = 2;
    // The preset's own file is written with the same save path as a project.
    ASSERT_TRUE(Save(PresetCommands::PresetFilePath(kPreset)));
    const QString projectFile = path(QStringLiteral("wall.pro"));
    ASSERT_TRUE(Save(projectFile));

    CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
    // The schedule reads its time from this clock, which starts at 9:59:59.
    QDateTime now(QDate(2024, 3, 7), QTime(9, 59, 59));
    ASSERT_TRUE(test::RunADailySchedule(*runner, sceneFile, path(QStringLiteral("day.smfx")), [&now] { return now; }));
    // Open Project takes wall.pro without a file dialog.
    projects->Commands().Hooks().chooseOpenFile = [projectFile] { return projectFile; };

    struct Case {
        const char *load;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the scene switch",
         [&] {
             QTest::mouseClick(window->NavigationBar()->Button(kPanelSceneSwitch), Qt::LeftButton);
             COperationDlg *sceneSwitch = SceneSwitchPanel(host());
             ASSERT_NE(sceneSwitch, nullptr);
             QTest::mouseClick(sceneSwitch->SwitchButton(), Qt::LeftButton);
             // Pressing the switch button and then double-clicking slot 0 recalls the Hall scene.
             QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, sceneSwitch->SlotTile(0).center());
         }},
        {"the schedule's scene",
         [&] {
             // Moves the clock to 10:00:00, and the timer call then lets the runner act on the new
             // time.
             now = now.addSecs(1);
             runner->OnRunTimer();
         }},
        {"a preset restored from its file",
         [&] {
             window->Menu().Trigger(MainMenu::kPresetCfg);
             ASSERT_NE(projects->PresetPanel(), nullptr);
             QTest::mouseClick(projects->PresetPanel()->RestoreButton(kPreset), Qt::LeftButton);
         }},
        {"a project opened from the File menu", [&] { window->Menu().Trigger(MainMenu::kOpenProject); }},
        {"the processor's state read back", [&] { window->Menu().Trigger(MainMenu::kUploadData); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.load);
        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        // A recall can load no file and instead ask the processor for a read-back, so both signs
        // are counted before the case runs.
        const int readBacks = processorModel.ReadAllRequests();
        c.run();
        ASSERT_FALSE(HasFatalFailure());
        // A file's load, or the processor's read-back after a recall.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !loads.isEmpty() || processorModel.ReadAllRequests() > readBacks; }, 10000));
        ASSERT_TRUE(Settled());
        if (!loads.isEmpty()) {
            // A load that did finish must report success.
            EXPECT_TRUE(loads.first().at(1).toBool());
        }
        ExpectTheLayerViewTakesADrag();
        ASSERT_FALSE(HasFatalFailure());
        // Every frame sent by the drag must have reached the processor before the next load
        // starts.
        ASSERT_TRUE(SentFramesArrived());
    }
}

} // namespace
} // namespace slate
