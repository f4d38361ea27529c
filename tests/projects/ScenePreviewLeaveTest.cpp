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
#include "projects/ProjectTexts.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "device/files/CommandLog.h"
#include "device/files/Profile.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowTexts.h"
#include "shell/menu/MainMenu.h"
#include "support/FileDialogAnswer.h"
#include "support/MenuClicks.h"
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
#include <QLabel>
#include <QSignalSpy>
#include <QStringDecoder>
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
        StartLinkedWindow(sim::OneLayerState(kInput, kOutput));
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
    // Its close button, whose close comes a moment later.
    void CloseSceneSwitchPanel()
    {
        COperationDlg *panel = SceneSwitchPanel(host());
        QTest::mouseClick(panel->controlAs<CGdipButton>(SceneTilePanel::kCloseButton), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 5000));
    }
    bool PreviewMarkShown() const
    {
        return host()->ScenePreviewIndicator() && host()->ScenePreviewIndicator()->isVisible();
    }
    // Layer 0 chosen with a click on the canvas, which shows the layer view.
    void ChooseLayer0()
    {
        const QRect item = Layer0Item();
        ASSERT_FALSE(item.isEmpty());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, canvas().mapTo(window.get(), item.center()));
        ASSERT_EQ(host()->PaintDlg()->LayerList()->SelectedLayer(), 0);
    }
    // The chosen layer 0 moved one step right with the arrow key: how many
    // layer windows that brought the processor.
    int NudgeLayer0Right()
    {
        const int left = Layer0().left();
        if (!SentFramesArrived())
            return -1;
        const int before = LayerWindowsSent();
        QTest::keyPress(host()->PaintDlg(), Qt::Key_Right);
        QTest::keyRelease(host()->PaintDlg(), Qt::Key_Right);
        EXPECT_EQ(Layer0().left(), left + 1);
        if (!SentFramesArrived())
            return -1;
        return LayerWindowsSent() - before;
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

// The scene switch panel's Preview mode holds layer windows back only while
// the scene views are shown. However a preview is left, the canvas's mark
// goes and a layer moved with the arrow keys reaches the processor, in the
// operator's layout brought back or in the look they kept (Cancel). Opened
// again, the panel still has Preview chosen, and holds layers back again.
TEST_F(ScenePreviewLeft, LeavingAPreviewSendsLayerChangesAgain)
{
    struct Case {
        const char *name;
        std::function<void(ScenePreviewLeft &)> leave;
        QMessageBox::StandardButton answer;
    };
    const Case cases[] = {
        {"the panel closed, OK", [](ScenePreviewLeft &t) { t.CloseSceneSwitchPanel(); }, QMessageBox::Ok},
        {"the panel closed, the look kept", [](ScenePreviewLeft &t) { t.CloseSceneSwitchPanel(); },
         QMessageBox::Cancel},
        {"the layer view chosen from the tab bar, OK",
         [](ScenePreviewLeft &t) { t.ClickTab(COrrin_SlateDlg::kTabLayer); }, QMessageBox::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        OpenFromNavigation(kPanelSceneSwitch);
        ASSERT_TRUE(Settled());
        LookAtTheScene(kPanelSceneSwitch);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(host()->ScenePreviewActive());
        ASSERT_TRUE(PreviewMarkShown());

        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        c.leave(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
        EXPECT_EQ(asked, QStringList{kQuestion});
        if (c.answer == QMessageBox::Ok) {
            ASSERT_TRUE(loads.wait(10000));
        }
        ASSERT_TRUE(Settled());
        EXPECT_EQ(host()->ViewMode(), kViewLayerSetting);
        EXPECT_FALSE(host()->ScenePreviewActive());
        EXPECT_FALSE(PreviewMarkShown());
        ChooseLayer0();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(NudgeLayer0Right(), 1);
        EXPECT_EQ(processorModel.State().layers[0].left, Layer0().left());

        // Opened again (the bar's button first closes a panel left open):
        // Preview still chosen, and in force for the layer still chosen.
        if (SceneSwitchPanel(host())->isVisible())
            OpenFromNavigation(kPanelSceneSwitch);
        OpenFromNavigation(kPanelSceneSwitch);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(SceneSwitchPanel(host())->Mode(), COperationDlg::kModePreview);
        EXPECT_TRUE(PreviewMarkShown());
        EXPECT_EQ(NudgeLayer0Right(), 0);
        // Closed with nothing loaded: no question, and the hold ends.
        CloseSceneSwitchPanel();
        EXPECT_FALSE(PreviewMarkShown());
        EXPECT_EQ(asked.size(), 1);
    }
}

// The program closed with a scene loaded, as the operator or the session's
// end closes it: a look is not saved as the project, the operator's layout
// kept before it is; a scene switched to, or a look the operator kept, is the
// project. The state before the look not to be had (gone, or its file one an
// earlier save left), the project stays as it was and the operator learns why.
enum class Load { Look, Switch, LookThenSwitch }; // a switch: the switch panel's Switch mode
enum class Close { Exit, CloseBox, SessionEnd };
enum class Kept { Whole, Gone, NotSaved };
// What the operator made of a look before the close: nothing, kept it on
// leaving it (Cancel), saved it as the project (File > Save Project),
// downloaded it into the processor (Configuration > Download Data).
enum class Chosen { Nothing, KeptOnLeaving, SavedAsProject, Downloaded };
struct CloseCase {
    const char *name;
    PanelType panel;
    Load load;
    Close close;
    Kept kept = Kept::Whole;
    Chosen chosen = Chosen::Nothing;
};

void PrintTo(const CloseCase &c, std::ostream *os) { *os << c.name; }

struct ScenePreviewClose : ScenePreviewLeft, ::testing::WithParamInterface<CloseCase> {
    void CloseTheProgram(Close close)
    {
        switch (close) {
        case Close::Exit:
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
            break;
        case Close::CloseBox: window->close(); break;
        case Close::SessionEnd: window->EndWithoutAsking(); break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
    }
    void SwitchToTheScene()
    {
        COperationDlg *sceneSwitch = SceneSwitchPanel(host());
        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, sceneSwitch->SlotTile(0).center());
        ASSERT_TRUE(loads.wait(10000));
        ASSERT_TRUE(loads.first().at(1).toBool());
        // The processor takes it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().layers[0].left == scene.left(); }, 10000));
        ASSERT_TRUE(Settled());
    }
    // Layer 0 as the saved project holds it.
    static QRect SavedLayer0(const ProfileFile &project)
    {
        const auto value = [&](const char *key) {
            return project.Value(u"LAYER-0", QString::fromLatin1(key)).value_or(QString()).toInt();
        };
        return value("LAYERONOFF") ? QRect(value("LAYERHS"), value("LAYERVS"), value("LAYERHACTIVE"),
                                           value("LAYERVACTIVE"))
                                   : QRect();
    }
};

TEST_P(ScenePreviewClose, TheProjectSavedIsTheOperatorsLayout)
{
    const CloseCase &c = GetParam();
    const QString kept = COPInfoDlg::UserPreFile();
    if (c.kept == Kept::NotSaved) {
        // The panel's first opening left the scene's layout there.
        ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    OpenFromNavigation(c.panel);
    ASSERT_TRUE(Settled());
    if (c.load != Load::Switch) {
        LookAtTheScene(c.panel);
        ASSERT_FALSE(HasFatalFailure());
    }
    if (c.load != Load::Look) {
        QTest::mouseClick(SceneSwitchPanel(host())->SwitchButton(), Qt::LeftButton);
        SwitchToTheScene();
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(Layer0(), scene);
    if (c.chosen == Chosen::KeptOnLeaving) {
        answer = QMessageBox::Cancel;
        ClickTab(COrrin_SlateDlg::kTabLayer);
        ASSERT_EQ(asked, QStringList{kQuestion});
        answer = QMessageBox::Ok;
    } else if (c.chosen == Chosen::SavedAsProject) {
        // A new file: no question whether to write over one.
        const test::FileDialogAnswer chosenFile(path(QStringLiteral("show/mine.pro")));
        QSignalSpy saves(&projects->Session(), &ProjectSession::saveFinished);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
        ASSERT_TRUE(saves.wait(10000));
        ASSERT_TRUE(saves.first().at(1).toBool());
        ASSERT_EQ(CurrentProjectFile(), path(QStringLiteral("show/mine/mine.pro")));
        ASSERT_TRUE(Settled());
    } else if (c.chosen == Chosen::Downloaded) {
        const std::size_t exchanges = processorModel.ExchangeReplies().size();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
        ASSERT_TRUE(DownloadDone(exchanges));
        ASSERT_EQ(processorModel.State().layers[0].left, scene.left());
        ASSERT_TRUE(Settled());
    }
    const QString project = CurrentProjectFile();
    if (c.kept == Kept::Gone) {
        ASSERT_TRUE(QFile::remove(kept));
    }
    const QByteArray projectBefore = test::readAll(project);
    ASSERT_FALSE(projectBefore.isEmpty()); // the scene list, written when the scene was made
    const QString logPath = g_pCmdLog.load()->currentPath();
    const qsizetype logBefore = test::readAll(logPath).size();
    messages.clear();

    CloseTheProgram(c.close);
    ASSERT_FALSE(HasFatalFailure());

    const QString told = ProjectTexts::LookNotSavedAtClose(project, kept);
    QStringList shown;
    for (const MessageRequest &m : messages)
        shown << m.text;
    QStringList expected;
    if (c.close != Close::SessionEnd)
        expected << MainWindowTexts::Exit();
    if (c.kept != Kept::Whole && c.close != Close::SessionEnd)
        expected << told;
    EXPECT_EQ(shown, expected);
    if (c.kept != Kept::Whole) {
        EXPECT_EQ(test::readAll(project), projectBefore);
        if (c.close == Close::SessionEnd) {
            const QString log = QStringDecoder(QStringDecoder::Utf16LE).decode(test::readAll(logPath).mid(logBefore));
            EXPECT_TRUE(log.contains(told.simplified())) << log.toStdString();
        }
        return;
    }
    const std::optional<ProfileFile> saved = ProfileFile::Load(project);
    ASSERT_TRUE(saved);
    EXPECT_EQ(SavedLayer0(*saved), c.load == Load::Look && c.chosen == Chosen::Nothing ? operators : scene);
    // The scene list goes with it, where a save puts it.
    EXPECT_EQ(saved->Value(u"Scene-0", u"FileName"), QStringLiteral("Hall"));
    const qsizetype scenes = saved->lines().indexOf(QStringLiteral("[Scene-0]"));
    const qsizetype multiPreview = saved->lines().indexOf(QStringLiteral("[MPREVIEWNUMBER]"));
    EXPECT_GT(scenes, saved->lines().indexOf(QStringLiteral("[LAYER-0]")));
    EXPECT_LT(scenes, multiPreview);
}

const CloseCase kCloseCases[] = {
    {"LookExit", kPanelScenes, Load::Look, Close::Exit},
    {"PreviewCloseBox", kPanelSceneSwitch, Load::Look, Close::CloseBox},
    {"LookSessionEnd", kPanelScenes, Load::Look, Close::SessionEnd},
    {"SwitchExit", kPanelSceneSwitch, Load::Switch, Close::Exit},
    {"PreviewThenSwitchSessionEnd", kPanelSceneSwitch, Load::LookThenSwitch, Close::SessionEnd},
    {"LookKeptOnLeavingExit", kPanelScenes, Load::Look, Close::Exit, Kept::Whole, Chosen::KeptOnLeaving},
    {"PreviewSavedAsTheProjectCloseBox", kPanelSceneSwitch, Load::Look, Close::CloseBox, Kept::Whole,
     Chosen::SavedAsProject},
    {"LookDownloadedExit", kPanelScenes, Load::Look, Close::Exit, Kept::Whole, Chosen::Downloaded},
    {"LookStateBeforeGoneExit", kPanelScenes, Load::Look, Close::Exit, Kept::Gone},
    {"PreviewStateBeforeNotSavedSessionEnd", kPanelSceneSwitch, Load::Look, Close::SessionEnd, Kept::NotSaved},
};
INSTANTIATE_TEST_SUITE_P(Closes, ScenePreviewClose, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace slate
