// The multi-preview layout editor in the running program's main window,
// linked to a simulated processor with the rich state (one multi-preview
// output of four windows): the operator opens it from the navigation bar,
// picks the user layout, removes and adds windows, drags one until it snaps,
// drops a source tile on it and sends the windows with "Set"; the simulated
// processor then holds the layout.
#include "shell/sync/LinkedWindowFixture.h"


#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "inputs/CShowSignalDlg.h"
#include "outputs/CMPIPDlg.h"
#include "outputs/CMpipLayerInfoDlg.h"
#include "outputs/MainWindowOutputs.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "outputs/MpipEditorHolder.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace slate;
using namespace slate::testing_support;

namespace {

constexpr PortId kPreviewOutput = 0x1003;
constexpr PortId kDroppedInput = 0x1801;

struct MpipWindow : LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        StartLinkedWindow(*state);
        ASSERT_FALSE(HasFatalFailure());
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Record() && Record()->windows[3].ONOFF == 1; }, 10000));
    }

    _MPIP_INFO *Record() const { return services->outputs().GetMpipInfo(0); }
    CMPIPDlg *Panel() const { return qobject_cast<CMPIPDlg *>(window->WorkArea()->Panel(kPanelMultiPreview)); }
    CShowSignalDlg *Sources() const
    {
        return qobject_cast<CShowSignalDlg *>(window->WorkArea()->Panel(kPanelSources));
    }
    void Open(PanelType type) { QTest::mouseClick(window->NavigationBar()->Button(type), Qt::LeftButton); }
    QPoint Centre(int k) const { return Panel()->Editor().WindowRects()[std::size_t(k)].toQRect().center(); }
    std::vector<CommandFrame> FramesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> out;
        for (const CommandFrame &f : processor.Frames())
            if (f.id() == id)
                out.push_back(f);
        return out;
    }
    sim::SimPreview Held() const
    {
        for (const sim::SimOutput &o : processorModel.State().outputs)
            if (o.id == kPreviewOutput && o.preview)
                return *o.preview;
        return {};
    }

    // The operator's right click at p and the menu item chosen by its text.
    void ContextMenu(QPoint p, const QString &item)
    {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction *action : menu->actions())
                if (action->text() == item && action->isEnabled()) {
                    chosen = true;
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, Panel()->mapToGlobal(p));
        QApplication::sendEvent(Panel(), &event);
        EXPECT_TRUE(chosen) << item.toStdString();
    }

    static void TypeInto(QLineEdit *edit, int value)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

// The read-back's window reports reach the editor while its panel is still
// unbuilt; the panel the operator then opens shows them.
TEST_F(MpipWindow, WindowsReportedBeforeTheFirstOpeningShowInThePanelOpenedThen)
{
    COPInfoDlg &host = *window->WorkArea();
    EXPECT_EQ(host.BuiltPanel(kPanelMultiPreview), nullptr);
    MpipEditorHolder *holder = MpipEditorHolder::Of(&host);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Editor().PortCount(), 1);
    const EdgeRect reported{310, 36, 610, 261};
    EXPECT_EQ(holder->Editor().WindowRects()[1], reported);

    Open(kPanelMultiPreview);
    auto *panel = qobject_cast<CMPIPDlg *>(host.BuiltPanel(kPanelMultiPreview));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(&panel->Editor(), &holder->Editor());
    EXPECT_EQ(panel->Editor().PortCount(), 1);
    EXPECT_EQ(panel->Editor().WindowRects()[1], reported);
}

TEST_F(MpipWindow, TheOperatorLaysOutAUserLayoutAndTheProcessorHoldsIt)
{
    CMPIPDlg *panel = Panel();
    ASSERT_TRUE(panel);
    Open(kPanelMultiPreview);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(window->WorkArea()->ViewMode(), kViewMultiPreview);
    ASSERT_EQ(panel->Editor().PortCount(), 1);

    // The port: its windows are asked for and shown.
    int reports = 0;
    QObject::connect(&window->Sync().Model(), &DeviceModel::mpipWindowReported, panel, [&] { ++reports; });
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->PortRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= 9; }, 5000));
    EXPECT_EQ(panel->Editor().WindowRects()[1], (EdgeRect{310, 36, 610, 261}));
    EXPECT_FALSE(panel->SetButton()->isVisible());

    // The user layout, on the picker's third page: the layout, then the windows asked for.
    QTest::mouseClick(panel->TypePageButton(3), Qt::LeftButton);
    ASSERT_FALSE(panel->LayoutBoxRect(kMpipUserLayout).isEmpty());
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->LayoutBoxRect(kMpipUserLayout).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held().layout == kMpipUserLayout; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= 18; }, 5000));
    // The link's state polls may fall between them.
    std::vector<CommandFrame> frames;
    for (const CommandFrame &f : processor.Frames())
        if (f.id() != CMD_GET_DEVICE_STATE)
            frames.push_back(f);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[frames.size() - 2].id(), CMD_SET_MPIP_LAYOUT);
    EXPECT_EQ(frames.back().id(), CMD_GET_MPIP_WINDOW);
    EXPECT_TRUE(panel->SetButton()->isVisible());

    // Window 3 goes; a new window 4 is typed in.
    QTest::mouseClick(panel, Qt::LeftButton, {}, Centre(3));
    ContextMenu(Centre(3), QStringLiteral("Delete A Preview"));
    EXPECT_EQ(Record()->windows[3].ONOFF, 0);
    ContextMenu(QPoint(500, 400), QStringLiteral("Add A Preview"));
    CMpipLayerInfoDlg *properties = panel->PropertiesDlg();
    ASSERT_TRUE(properties->isVisible());
    ASSERT_EQ(properties->Window(), &Record()->windows[3]);
    TypeInto(properties->Edit(MpipField::Hs), 960);
    TypeInto(properties->Edit(MpipField::Vs), 540);
    TypeInto(properties->Edit(MpipField::Hac), 480);
    TypeInto(properties->Edit(MpipField::Vac), 270);
    QTest::mouseClick(properties->control(CMpipLayerInfoDlg::kButtonOk), Qt::LeftButton);
    EXPECT_FALSE(properties->isVisible());
    EXPECT_EQ(panel->Editor().WindowRects()[3], (EdgeRect{310, 261, 460, 374}));

    // Dragged 2 px into window 2 it snaps back to its edge, then 8 px up onto window 1's bottom.
    QTest::mousePress(panel, Qt::LeftButton, {}, {385, 317});
    QTest::mouseMove(panel, {383, 327});
    EXPECT_EQ(panel->Editor().WindowRects()[3], (EdgeRect{310, 271, 460, 384}));
    QTest::mouseMove(panel, {383, 319});
    QTest::mouseRelease(panel, Qt::LeftButton, {}, {383, 319});
    EXPECT_EQ(panel->Editor().WindowRects()[3], (EdgeRect{310, 261, 460, 374}));
    EXPECT_EQ(std::pair(Record()->windows[3].HS, Record()->windows[3].VS), std::pair(960, 540));

    // A source tile dropped on the window: the layout goes out with it.
    Open(kPanelSources);
    CShowSignalDlg *sources = Sources();
    ASSERT_TRUE(sources->isVisible());
    int tile = -1;
    for (int t = 0; t < sources->TileCount() && tile < 0; ++t)
        if (services->inputs().at(sources->Tiles()[std::size_t(t)].input)->port->id == kDroppedInput)
            tile = t;
    ASSERT_GE(tile, 0);
    // The tile's page on show: a panel as narrow as the screen holds fewer tiles a page.
    const int page = tile / sources->TilesPerPage() + 1;
    if (sources->CurrentPage() != page) {
        ASSERT_TRUE(sources->PageButton(page) && sources->PageButton(page)->isVisible());
        QTest::mouseClick(sources->PageButton(page), Qt::LeftButton);
        ASSERT_EQ(sources->CurrentPage(), page);
    }
    const QPoint from = sources->TileRects(tile).hit.toQRect().center();
    const QPoint target = panel->mapToGlobal(Centre(3));
    QTest::mousePress(sources, Qt::LeftButton, {}, from);
    QTest::mouseMove(sources, from + QPoint(10, 10));
    QTest::mouseMove(sources, sources->mapFromGlobal(target));
    QTest::mouseRelease(sources, Qt::LeftButton, {}, sources->mapFromGlobal(target));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held().windows[3].inputIndex == 1; }, 5000))
        << "tile " << tile << " of " << sources->TileCount() << ", " << sources->TilesPerPage() << " a page, from "
        << from.x() << "," << from.y() << " on " << sources->width() << "x" << sources->height() << " to "
        << target.x() << "," << target.y() << " of the panel at " << panel->x() << "," << panel->y();
    EXPECT_EQ(Record()->MPREVIEWIPPORT[3], kDroppedInput);

    // "Set": nine windows and the closing frame; the processor holds them.
    const std::size_t before = FramesOf(CMD_SET_MPIP_WINDOW).size();
    QTest::mouseClick(panel->SetButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.MultiPreviewCommits() == 1; }, 5000));
    const auto sent = FramesOf(CMD_SET_MPIP_WINDOW);
    ASSERT_EQ(sent.size(), before + 10);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(sent[before + k].params()[31], 0x00);
    EXPECT_EQ(sent.back().params()[31], 0xAA);
    const sim::SimPreview held = Held();
    EXPECT_EQ(held.windows[3].on, 1);
    EXPECT_EQ(std::tuple(held.windows[3].left, held.windows[3].top, held.windows[3].width), std::tuple(960, 540, 480));
    EXPECT_EQ(held.windows[4].on, 0);

    // Closing goes back to the view before.
    QTest::mouseClick(panel->control(CMPIPDlg::kButtonClose), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 5000));
    EXPECT_NE(window->WorkArea()->ViewMode(), kViewMultiPreview);
    EXPECT_FALSE(window->NavigationBar()->Button(kPanelMultiPreview)->GetChecked());
}

} // namespace
