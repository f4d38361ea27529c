// The whole program as an operator meets it: the real main window with the
// shipped settings, every panel the program registers, and a simulated
// processor on loopback. Everything is reached by clicks.
#include "OverlayTestSupport.h"

#include "controls/CGdipButton.h"
#include "device/files/UserStore.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/MainWindowOutputs.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "support/Eventually.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "overlays/CBasePhotoDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QTest>

namespace slate {
namespace {

// The shipped settings' initial password (README).
const QString kInitialPassword = QStringLiteral("807391");

struct OperatorReachTest : testing_support::LinkedWindowFixture {
    // The operator types the right password only once the test lets them.
    bool typesPassword = true;
    int prompts = 0;

    void configure(COrrin_SlateDlg &w) override
    {
        // The login dialog's answer: the store checks what was typed.
        w.SetLoginPrompt([this] {
            ++prompts;
            return services->users().Login(typesPassword ? kInitialPassword : QStringLiteral("wrong"));
        });
    }

    // A processor with an ordinary, a multi-preview output and an Ethernet
    // input board, so that every navigation button has a panel to open.
    void Start()
    {
        sim::ProcessorState state;
        state.inputs.push_back({MakePortId(1, 2, 0x0100), sim::SimSignal{}});
        state.inputs.push_back({MakePortId(0, 1, 0x3000), sim::SimSignal{}});
        state.outputs.push_back({MakePortId(0, 1, 0x0000), std::nullopt, std::nullopt});
        state.outputs.push_back({MakePortId(1, 1, 0x1000), std::nullopt, std::nullopt});
        StartLinkedWindow(state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return services->outputs().count() == 2 && services->outputs().at(1)->port &&
                       services->inputs().count() == 2 && !window->Busy().IsShown();
            },
            20000));
    }

    CNavigationDlg &Bar() { return *window->NavigationBar(); }
    COPInfoDlg &Host() { return *window->WorkArea(); }
    void Click(int type) { QTest::mouseClick(Bar().Button(type), Qt::LeftButton); }
};

TEST_F(OperatorReachTest, EveryPanelOpensAndClosesFromTheNavigationBar)
{
    Start();
    ASSERT_TRUE(Bar().isVisible());
    ASSERT_TRUE(Host().isEnabled());
    for (int type = 0; type < kPanelCount; ++type) {
        SCOPED_TRACE(type);
        QWidget *panel = Host().Panel(PanelType(type));
        ASSERT_NE(panel, nullptr) << "no part of the program registers this panel";
        ASSERT_TRUE(Bar().Button(type)->isEnabled());
        Click(type);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isEnabled());
        EXPECT_TRUE(Bar().Button(type)->GetChecked());
        if (type == kPanelMultiPreview) {
            EXPECT_EQ(Host().ViewMode(), kViewMultiPreview);
        }
        Click(type);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(Bar().Button(type)->GetChecked());
    }
    // "Close all" closes whatever is open.
    Click(kPanelLayerList);
    Click(kPanelInputInfo);
    Click(kPanelAll);
    EXPECT_FALSE(Host().Panel(kPanelLayerList)->isVisible());
    EXPECT_FALSE(Host().Panel(kPanelInputInfo)->isVisible());
    EXPECT_FALSE(Bar().Button(kPanelLayerList)->GetChecked());
    EXPECT_FALSE(Bar().Button(kPanelInputInfo)->GetChecked());
}

// The background panel, reached from the menu and closed, leaves the
// navigation bar as it was: Scenes opens the scenes panel in its view.
TEST_F(OperatorReachTest, ScenesOpenFromTheNavigationBarAfterTheBackgroundPanel)
{
    Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bar().isVisible(); }));
    for (const int item : {MainMenu::kBackgroundSetting, MainMenu::kBackgroundSelection}) {
        SCOPED_TRACE(item);
        CBasePhotoDlg *background = overlays->BackgroundPanel();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(item)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(background));
        background->close();
        ASSERT_FALSE(background->isVisible());

        ASSERT_TRUE(test::ClickAsOperator(Bar().Button(kPanelScenes)));
        QWidget *scenes = Host().BuiltPanel(kPanelScenes);
        ASSERT_NE(scenes, nullptr);
        EXPECT_TRUE(scenes->isVisible());
        EXPECT_TRUE(Bar().Button(kPanelScenes)->GetChecked());
        EXPECT_EQ(Host().ViewMode(), kViewScenesSetting);
        ASSERT_TRUE(test::ClickAsOperator(Bar().Button(kPanelScenes)));
        EXPECT_FALSE(scenes->isVisible());
    }
}

// Start-up makes only what the first paint shows: these panels are built by
// the operator's first opening, and are then kept.
TEST_F(OperatorReachTest, PanelsAreBuiltAtTheirFirstOpening)
{
    Start();
    for (PanelType type : {kPanelLayerList, kPanelLayerInfo, kPanelOutputInfo, kPanelScenes, kPanelSceneSwitch,
                           kPanelNetworkInputs, kPanelMultiPreview, kPanelInputInfo, kPanelSources}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(Host().BuiltPanel(type), nullptr);
        Click(type);
        QWidget *panel = Host().BuiltPanel(type);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isEnabled());
        Click(type);
        EXPECT_FALSE(panel->isVisible());
        Click(type);
        EXPECT_EQ(Host().BuiltPanel(type), panel);
        EXPECT_TRUE(panel->isVisible());
    }
}

// The work area waits for the login at start, after a logout, and still
// after a project load that ends while nobody is logged in.
TEST_F(OperatorReachTest, TheWorkAreaWaitsForTheLogin)
{
    typesPassword = false;
    Start();
    EXPECT_FALSE(Host().isEnabled());
    EXPECT_TRUE(Bar().isEnabled());
    // A navigation click asks for the login; a wrong password opens nothing.
    const int before = prompts;
    Click(kPanelLayerList);
    EXPECT_GT(prompts, before);
    EXPECT_FALSE(Host().Panel(kPanelLayerList)->isVisible());
    EXPECT_FALSE(Bar().Button(kPanelLayerList)->GetChecked());
    EXPECT_FALSE(Host().isEnabled());

    typesPassword = true;
    Click(kPanelLayerList);
    EXPECT_TRUE(Host().isEnabled());
    EXPECT_TRUE(Host().Panel(kPanelLayerList)->isVisible());

    window->Logout();
    EXPECT_FALSE(Host().isEnabled());
    EXPECT_FALSE(Host().Panel(kPanelLayerList)->isVisible());

    // A project load's end does not open the work area to nobody.
    typesPassword = false;
    const QString project = path("Project/after-logout.pro");
    emit window->saveProjectRequested(project);
    emit window->loadProjectRequested(project);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return !window->Busy().IsShown() && services->jobs().Pending() == 0; }));
    EXPECT_FALSE(Host().isEnabled());
    EXPECT_FALSE(Host().PaintDlg()->isEnabled());
    // The loaded project shows in the layer view, its tab checked.
    EXPECT_EQ(Host().ViewMode(), kViewLayerSetting);
    EXPECT_TRUE(window->controlAs<CGdipButton>(COrrin_SlateDlg::kTabLayer)->GetChecked());

    typesPassword = true;
    EXPECT_TRUE(window->EnsureLogin());
    EXPECT_TRUE(Host().isEnabled());
    EXPECT_TRUE(Host().PaintDlg()->isEnabled());
}

} // namespace
} // namespace slate
