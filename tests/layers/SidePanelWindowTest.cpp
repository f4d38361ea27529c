// The layer side panel in the real main window, linked to a simulated
// processor: the navigation bar opens it, a remark label goes to the
// processor through the main window's reply routes, and logout closes it.
#include "controls/CGdipButton.h"
#include "controls/CListCtrlCl.h"
#include "controls/CMyEdit.h"
#include "controls/oRealEdit.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/CLayerDlg.h"
#include "layers/CLayerGroupDlg.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "layers/CSelectGroupDlg.h"
#include "layers/LayerPanelRegistration.h"
#include "layers/LayerRowTexts.h"
#include "layers/WallScreens.h"
#include "shell/BusyDisplay.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/StateSync.h"
#include "support/Eventually.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"

#include <QTableWidget>
#include <QTest>

using namespace slate;
using namespace slate::test;
using namespace slate::testing_support;

namespace {

struct SidePanelWindowTest : LinkedWindowFixture {
    void SetUp() override
    {
        LinkedWindowFixture::SetUp();
        RegisterLayerPanel();
        StartLinkedWindow({});
        // The read-back's answer would overwrite what the test sets meanwhile,
        // as its modal busy display keeps an operator from doing.
        ASSERT_TRUE(FirstReadBackEnded());
    }

    CMediaInfoDlg *Side() const { return qobject_cast<CMediaInfoDlg *>(window->WorkArea()->Panel(kPanelLayerInfo)); }
    CLayerDlg *List() const { return qobject_cast<CLayerDlg *>(window->WorkArea()->Panel(kPanelLayerList)); }

    void ClickNavigation(int type)
    {
        CNavigationDlg &nav = *window->NavigationBar();
        nav.show();
        QTest::mouseClick(nav.Button(type), Qt::LeftButton);
    }
};

} // namespace

TEST_F(SidePanelWindowTest, TheNavigationBarOpensItAndARemarkReachesTheProcessor)
{
    ASSERT_NE(Side(), nullptr);
    EXPECT_FALSE(Side()->isVisible());
    ClickNavigation(kPanelLayerInfo);
    ASSERT_TRUE(Side()->isVisible());
    EXPECT_TRUE(window->NavigationBar()->Button(kPanelLayerInfo)->GetChecked());

    // One screen and an open layer, selected in the layer list.
    SetWallScreens(services->outputs(), {{}});
    _LAYER_INFO *layer = services->layers().FindLayer(0);
    layer->onOff = 1;
    layer->HACTIVE = 800;
    layer->VACTIVE = 600;
    services->layers().ApplyLayer(layer);
    List()->OnListClick(0);

    CLayerInfoDlg &info = Side()->LayerInfo();
    ASSERT_EQ(info.ShownLayerNumber(), 1);
    info.controlAs<CMyEdit>(CLayerInfoDlg::kEditRemark)->setText(QStringLiteral("Door"));
    info.controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkWidth)->SetValue(64);
    info.controlAs<oRealEdit>(CLayerInfoDlg::kEditRemarkHeight)->SetValue(20);
    QTest::mouseClick(info.controlAs<CGdipButton>(CLayerInfoDlg::kButtonRemarkOk), Qt::LeftButton);
    ASSERT_TRUE(EventuallyWithEvents([&] { return processorModel.Uploads().ends.size() == 1 && info.isEnabled(); }));
    const sim::SimPictureUploads stored = processorModel.Uploads();
    EXPECT_EQ(stored.chunks.size(), 1u);
    EXPECT_EQ(stored.chunks[0].length, 8 * 20);
    EXPECT_EQ(stored.geometry.size(), 1u);
    EXPECT_FALSE(window->BitmapUploads().Busy());

    // Group B's members from the groups tab reach the processor.
    QTest::mouseClick(Side(), Qt::LeftButton, {}, Side()->TabRect(CMediaInfoDlg::kTabGroups).center());
    CLayerGroupDlg &groups = Side()->LayerGroups();
    QTest::mouseClick(&groups, Qt::LeftButton, {}, groups.GroupTile(1).center());
    CSelectGroupDlg &members = groups.Membership();
    ASSERT_TRUE(members.isVisible());
    members.ToggleAll();
    QTest::mouseClick(members.controlAs<QAbstractButton>(CSelectGroupDlg::kButtonOk), Qt::LeftButton);
    ASSERT_TRUE(EventuallyWithEvents([&] {
        const auto mask = processorModel.State().groups[1];
        return std::all_of(mask.begin(), mask.end(), [](std::uint8_t b) { return b == 0xFF; });
    }));
    EXPECT_EQ(window->Sync().Model().groupMasks[1][0], 0xFF);

    // Logout closes the panel and its membership window.
    QTest::mouseClick(&groups, Qt::LeftButton, {}, groups.GroupTile(1).center());
    ASSERT_TRUE(members.isVisible());
    window->Logout();
    EXPECT_FALSE(Side()->isVisible());
    EXPECT_FALSE(members.isVisible());
    EXPECT_FALSE(window->NavigationBar()->Button(kPanelLayerInfo)->GetChecked());
}

namespace {

// A processor with one DVI input, layer 1 open on it and every other layer
// closed without a source (0xFFFF), as processors report closed layers.
struct ClosedLayersWindowTest : LinkedWindowFixture {
    static constexpr PortId kDvi = MakePortId(0, 0, PortType::Dvi);

    void SetUp() override
    {
        LinkedWindowFixture::SetUp();
        RegisterLayerPanel();
        sim::ProcessorState state;
        state.inputs.push_back({kDvi, sim::SimSignal{}});
        state.outputs.push_back({MakePortId(0, 0, PortType::Dvi), sim::SimScreen{}, std::nullopt});
        state.layers[0].on = 1;
        state.layers[0].source = kDvi;
        state.layers[0].left = 120;
        state.groups[0][0] = 0x01;
        StartLinkedWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    }

    CLayerDlg *List() const { return qobject_cast<CLayerDlg *>(window->WorkArea()->Panel(kPanelLayerList)); }
};

TEST_F(ClosedLayersWindowTest, AClosedLayerWithoutASourceShowsNone)
{
    EXPECT_EQ(services->layers().FindLayer(1)->sourcePort(), kNoPort);
    EXPECT_EQ(List()->list().GetItemText(0, kLayerColSource), QStringLiteral("1-DVI A"));
    EXPECT_EQ(List()->list().GetItemText(1, kLayerColSource), QStringLiteral("N/A"));

    // The group membership list of group A.
    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    QTest::mouseClick(nav.Button(kPanelLayerInfo), Qt::LeftButton);
    auto *side = qobject_cast<CMediaInfoDlg *>(window->WorkArea()->Panel(kPanelLayerInfo));
    QTest::mouseClick(side, Qt::LeftButton, {}, side->TabRect(CMediaInfoDlg::kTabGroups).center());
    CLayerGroupDlg &groups = side->LayerGroups();
    QTest::mouseClick(&groups, Qt::LeftButton, {}, groups.GroupTile(0).center());
    CSelectGroupDlg &members = groups.Membership();
    ASSERT_TRUE(members.isVisible());
    auto *list = members.controlAs<QTableWidget>(CSelectGroupDlg::kListId);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("1-DVI A"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("N/A"));
}

// The side panel is built when the operator first opens it; what the
// processor reported and the operator chose before that shows in it.
TEST_F(ClosedLayersWindowTest, TheSidePanelBuiltAtItsOpeningShowsWhatCameBefore)
{
    COPInfoDlg &host = *window->WorkArea();
    EXPECT_EQ(host.BuiltPanel(kPanelLayerInfo), nullptr);
    // The read-back's group masks reached the groups without the panel.
    ASSERT_NE(LayerGroupsOf(&host), nullptr);
    EXPECT_NE(LayerGroupsOf(&host)->mask(0)[0], 0);

    // Layer 1 chosen in the layer list while the side panel was never made.
    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    QTest::mouseClick(nav.Button(kPanelLayerList), Qt::LeftButton);
    CListCtrlCl &rows = List()->list();
    ASSERT_TRUE(rows.isVisible());
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(rows.item(0, 0)).center());
    ASSERT_EQ(List()->Layers().SelectedLayer(), 0);
    EXPECT_EQ(host.BuiltPanel(kPanelLayerInfo), nullptr);

    QTest::mouseClick(nav.Button(kPanelLayerInfo), Qt::LeftButton);
    auto *side = qobject_cast<CMediaInfoDlg *>(host.BuiltPanel(kPanelLayerInfo));
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->isVisible());
    CLayerInfoDlg &info = side->LayerInfo();
    EXPECT_EQ(info.controlAs<CMyEdit>(CLayerInfoDlg::kEditLayer)->text(), QStringLiteral("1"));
    EXPECT_EQ(info.controlAs<CMyEdit>(CLayerInfoDlg::kEditHPos)->text(), QStringLiteral("120"));
    EXPECT_EQ(&side->Groups(), LayerGroupsOf(&host));
}

// The layer list panel is built when the operator first opens it: the layers
// the processor reported, also in a read-back after the start, and the layer
// chosen on the canvas before show in its rows.
TEST_F(ClosedLayersWindowTest, TheLayerListBuiltAtItsOpeningShowsWhatCameBefore)
{
    COPInfoDlg &host = *window->WorkArea();
    EXPECT_EQ(host.BuiltPanel(kPanelLayerList), nullptr);
    ASSERT_NE(LayerListOf(&host), nullptr);

    // The processor now holds layer 3 too, and is read again.
    sim::ProcessorState state = processorModel.State();
    state.layers[2].on = 1;
    state.layers[2].source = kDvi;
    state.layers[2].left = 640;
    state.layers[2].width = 800;
    processorModel.SetState(state);
    const int reads = processorModel.ReadAllRequests();
    window->OnUploadData();
    ASSERT_TRUE(ReadBackDone(reads + 1));
    ASSERT_TRUE(EventuallyWithEvents([&] { return services->layers().FindLayer(2)->isOpen() && !window->Busy().IsShown(); }));
    EXPECT_EQ(host.BuiltPanel(kPanelLayerList), nullptr);

    // Layer 1 chosen on the canvas.
    CPictureCtrl &canvas = host.PaintDlg()->canvas();
    const CCell *item = canvas.model().FindLayer(0);
    ASSERT_NE(item, nullptr);
    const EdgeRect at = item->m_rcCanvas.normalized();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(at.left + 4, at.top + 4));
    ASSERT_TRUE(EventuallyWithEvents([&] { return LayerListOf(&host)->SelectedLayer() == 0; }));
    EXPECT_EQ(host.BuiltPanel(kPanelLayerList), nullptr);

    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    QTest::mouseClick(nav.Button(kPanelLayerList), Qt::LeftButton);
    auto *panel = qobject_cast<CLayerDlg *>(host.BuiltPanel(kPanelLayerList));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const CListCtrlCl &rows = panel->list();
    ASSERT_EQ(rows.rowCount(), kLayerCount);
    EXPECT_EQ(rows.GetItemText(0, kLayerColSource), QStringLiteral("1-DVI A"));
    EXPECT_EQ(rows.GetItemText(0, kLayerColLeft), QStringLiteral("120"));
    EXPECT_EQ(rows.GetItemText(1, kLayerColSource), QStringLiteral("N/A"));
    EXPECT_EQ(rows.GetItemText(2, kLayerColSource), QStringLiteral("1-DVI A"));
    EXPECT_EQ(rows.GetItemText(2, kLayerColLeft), QStringLiteral("640"));
    EXPECT_EQ(rows.GetItemText(2, kLayerColWidth), QStringLiteral("800"));
    EXPECT_EQ(rows.GetItemText(2, kLayerColOnOff), rows.GetItemText(0, kLayerColOnOff));
    ASSERT_FALSE(rows.selectedItems().isEmpty());
    EXPECT_EQ(rows.selectedItems().first()->row(), 0);
}

} // namespace
