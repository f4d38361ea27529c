// A scene loaded for a look (a double click in the scenes panel, or in the
// scene switch panel's Preview mode) on the real main window linked to a
// simulated processor: opening either panel from the navigation bar keeps
// the operator's layout, the look leaves the operator in the panel's view,
// and leaving it asks whether to go back; OK brings the operator's layout
// back in the view the operator chose, Cancel keeps the scene. The processor
// hears of none of it.
#include "ProjectTestSupport.h"
#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/LayerTable.h"
#include "projects/COperationDlg.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "shell/BusyDisplay.h"
#include "shell/ProjectFile.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "workarea/CCell.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

constexpr PortId kInput = 0x0101;
constexpr PortId kOutput = 0x0000;
const QString kQuestion = QStringLiteral("Preview has been loaded, Restored to previous state");

int ViewOf(PanelType panel) { return panel == kPanelScenes ? kViewScenesSetting : kViewScenesSwitch; }

struct ScenePreviewLeft : LinkedWindowFixture {
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QStringList asked;

    // One screen on the first output and layer 0 on it; the scene "Hall"
    // holds that layout, then the operator moves layer 0: the program and
    // the processor hold the moved layer, the scene the layer where it was.
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState state;
        sim::SimSignal signal;
        signal.signalWidth = 1920;
        signal.signalHeight = 1080;
        state.inputs.push_back({kInput, signal});
        state.outputs.push_back(sim::SimOutput{kOutput, sim::SimScreen{}, std::nullopt});
        sim::SimLayer &layer = state.layers[0];
        layer.on = 1;
        layer.source = kInput;
        layer.left = 400;
        layer.top = 300;
        layer.width = 640;
        layer.height = 480;
        StartLinkedWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        window->show();
        window->NavigationBar()->show();
        ASSERT_TRUE(FirstReadBackEnded());
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            asked << request.text;
            return request.buttons.testFlag(QMessageBox::Cancel) ? answer : QMessageBox::Ok;
        });
        QDir().mkpath(path(QStringLiteral("show")));
        SetCurrentProjectFile(path(QStringLiteral("show/show.pro")));

        OpenFromNavigation(kPanelScenes);
        ScenesPanel(host())->SetNamePrompt([] { return std::optional<QString>(QStringLiteral("Hall")); });
        QTest::mouseClick(ScenesPanel(host()), Qt::LeftButton, {}, ScenesPanel(host())->SlotTile(0).center());
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(QFileInfo(path(QStringLiteral("show/Hall.sce"))).isFile());
        QTest::mouseClick(ScenesPanel(host())->controlAs<CGdipButton>(SceneTilePanel::kCloseButton), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ScenesPanel(host())->isVisible(); }, 5000));
        ASSERT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
        scene = Layer0();

        ClickTab(COrrin_SlateDlg::kTabLayer);
        DragLayer0();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Settled());
        operators = Layer0();
        ASSERT_NE(operators, scene);
        ASSERT_TRUE(SentFramesArrived());
        ASSERT_EQ(processorModel.State().layers[0].left, operators.left());
    }

    QRect scene;     // layer 0 as the scene holds it
    QRect operators; // as the operator left it, and the processor holds it

    COPInfoDlg *host() const { return window->WorkArea(); }
    CPictureCtrl &canvas() const { return host()->PaintDlg()->canvas(); }
    void OpenFromNavigation(PanelType type)
    {
        QTest::mouseClick(window->NavigationBar()->Button(type), Qt::LeftButton);
    }
    void ClickTab(int tab) { QTest::mouseClick(window->controlAs<CGdipButton>(tab), Qt::LeftButton); }
    bool TabChecked(int tab) const { return window->controlAs<CGdipButton>(tab)->GetChecked(); }
    bool Settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }
    int LayerWindowsSent() const
    {
        const std::vector<CommandFrame> frames = processor.Frames();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; }));
    }
    // Where layer 0 is, as a project file keeps it.
    QRect Layer0() const
    {
        const _LAYER_INFO &layer = *services->layers().FindLayer(0);
        return layer.onOff ? QRect(layer.HS, layer.VS, layer.HACTIVE, layer.VACTIVE) : QRect();
    }
    // Its item on the canvas, which follows it.
    QRect Layer0Item() const
    {
        const CCell *item = host()->PaintDlg()->canvas().model().FindLayer(0);
        return item ? item->m_rcCanvas.normalized().toQRect() : QRect();
    }
    void DragLayer0()
    {
        const QRect item = Layer0Item();
        ASSERT_FALSE(item.isEmpty());
        QWindow *handle = window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at = canvas().mapTo(window.get(), item.center());
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseMove(handle, at + QPoint(10, 5));
        QTest::mouseMove(handle, at + QPoint(30, 20));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at + QPoint(30, 20));
    }
    // A double click on the scene's tile: a look in the scenes panel, a
    // preview in the switch panel (its Preview mode chosen first).
    void LookAtTheScene(PanelType panel)
    {
        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        if (panel == kPanelScenes) {
            CSceneInfoDlg *scenes = ScenesPanel(host());
            QTest::mouseDClick(scenes, Qt::LeftButton, {}, CSceneInfoDlg::PictureArea(scenes->SlotTile(0)).center());
        } else {
            COperationDlg *sceneSwitch = SceneSwitchPanel(host());
            QTest::mouseClick(sceneSwitch->PreviewButton(), Qt::LeftButton);
            QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, sceneSwitch->SlotTile(0).center());
        }
        ASSERT_TRUE(loads.wait(10000));
        ASSERT_TRUE(loads.first().at(1).toBool());
        ASSERT_TRUE(Settled());
    }
};

TEST_F(ScenePreviewLeft, LeavingALookAsksAndOkBringsTheOperatorsLayoutBackInTheirView)
{
    struct Case {
        const char *name;
        PanelType panel;
        int tab; // the view the operator works in
        std::function<void(ScenePreviewLeft &)> leave;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"a look in the scenes panel, closed by its close button", kPanelScenes, COrrin_SlateDlg::kTabLayer,
         [](ScenePreviewLeft &t) {
             QTest::mouseClick(ScenesPanel(t.host())->controlAs<CGdipButton>(SceneTilePanel::kCloseButton),
                               Qt::LeftButton);
         },
         QMessageBox::Ok},
        {"a preview in the switch panel, closed from the navigation bar", kPanelSceneSwitch,
         COrrin_SlateDlg::kTabOutput, [](ScenePreviewLeft &t) { t.OpenFromNavigation(kPanelSceneSwitch); },
         QMessageBox::Ok},
        {"a look, then the other panel, both closed", kPanelScenes, COrrin_SlateDlg::kTabOutput,
         [](ScenePreviewLeft &t) {
             t.OpenFromNavigation(kPanelSceneSwitch);
             EXPECT_EQ(t.host()->ViewMode(), kViewScenesSwitch);
             t.OpenFromNavigation(kPanelSceneSwitch);
             EXPECT_EQ(t.host()->ViewMode(), kViewScenesSetting);
             EXPECT_TRUE(t.asked.isEmpty());
             t.OpenFromNavigation(kPanelScenes);
         },
         QMessageBox::Ok},
        {"a preview left for the layer view, kept", kPanelSceneSwitch, COrrin_SlateDlg::kTabOutput,
         [](ScenePreviewLeft &t) { t.ClickTab(COrrin_SlateDlg::kTabLayer); }, QMessageBox::Cancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        ClickTab(c.tab);
        const int view = host()->ViewMode();
        const QRect itemBefore = Layer0Item();
        const int sentBefore = LayerWindowsSent();

        // Opened from the navigation bar: the panel's view, and the state
        // to go back to written.
        QFile::remove(COPInfoDlg::UserPreFile());
        OpenFromNavigation(c.panel);
        EXPECT_EQ(host()->ViewMode(), ViewOf(c.panel));
        ASSERT_TRUE(Settled());
        EXPECT_TRUE(QFileInfo(COPInfoDlg::UserPreFile()).isFile());

        // The look: the scene on the canvas, still in the panel's view.
        LookAtTheScene(c.panel);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Layer0(), scene);
        EXPECT_EQ(host()->ViewMode(), ViewOf(c.panel));
        EXPECT_TRUE(TabChecked(c.tab));
        EXPECT_TRUE(host()->ScenePreviewLoaded());

        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        c.leave(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        EXPECT_EQ(asked, QStringList{kQuestion});
        EXPECT_FALSE(host()->ScenePreviewLoaded());
        if (c.answer == QMessageBox::Ok) {
            ASSERT_TRUE(loads.wait(10000));
            EXPECT_EQ(loads.first().at(0).toString(), COPInfoDlg::UserPreFile());
            ASSERT_TRUE(Settled());
            EXPECT_EQ(Layer0(), operators);
            EXPECT_EQ(Layer0Item(), itemBefore);
            EXPECT_EQ(host()->ViewMode(), view);
            EXPECT_TRUE(TabChecked(c.tab));
        } else {
            EXPECT_EQ(Layer0(), scene);
            EXPECT_EQ(host()->ViewMode(), kViewLayerSetting);
            // The panel closed afterwards asks nothing more.
            OpenFromNavigation(c.panel);
            EXPECT_FALSE(SceneSwitchPanel(host())->isVisible());
            EXPECT_EQ(asked.size(), 1);
        }
        // Nothing of it reached the processor.
        ASSERT_TRUE(SentFramesArrived());
        EXPECT_EQ(LayerWindowsSent(), sentBefore);
        EXPECT_EQ(processorModel.State().layers[0].left, operators.left());
    }
}

TEST_F(ScenePreviewLeft, AStateToGoBackToThatIsGoneIsTold)
{
    OpenFromNavigation(kPanelScenes);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(QFile::remove(COPInfoDlg::UserPreFile()));
    LookAtTheScene(kPanelScenes);
    ASSERT_FALSE(HasFatalFailure());

    QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
    ClickTab(COrrin_SlateDlg::kTabOutput);
    ASSERT_TRUE(loads.wait(10000));
    EXPECT_FALSE(loads.first().at(1).toBool());
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], kQuestion);
    EXPECT_TRUE(asked[1].contains(QStringLiteral("userPre.ini"))) << asked[1].toStdString();
    EXPECT_EQ(Layer0(), scene);
    EXPECT_EQ(host()->ViewMode(), kViewOutputSetting);
}

} // namespace
} // namespace slate
