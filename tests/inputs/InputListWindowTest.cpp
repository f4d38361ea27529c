// The input list in the running program: the real main window reads the
// simulated processor back, the navigation bar shows the list, a click on
// an area cell opens the signal panel, and the operator's edits reach the
// processor.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CGdipButton.h"
#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "device/protocol/CommandIds.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QLineEdit>

using namespace slate;
using namespace slate::testing_support;

namespace {

constexpr PortId kFourKList = 0x6007;

int FramesWithId(const sim::ProcessorSimulator &processor, std::uint16_t id)
{
    int n = 0;
    for (const CommandFrame &f : processor.Frames())
        n += f.id() == id;
    return n;
}

struct InputListWindow : LinkedWindowFixture {
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        window->OnUploadData();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->WorkArea()->ViewMode() == kViewLayerSetting; }, 20000));
    }

    CIPInfoDlg *Panel() const { return qobject_cast<CIPInfoDlg *>(window->WorkArea()->Panel(kPanelInputInfo)); }

    // The navigation bar's input button, clicked.
    void OpenInputList()
    {
        CNavigationDlg *bar = window->NavigationBar();
        bar->show();
        QTest::mouseClick(bar->Button(kPanelInputInfo), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Panel()->isVisible(); }, 2000));
    }

    int CellOf(PortId id, int kind) const
    {
        const auto cells = Panel()->List().Cells();
        const int input = services->inputs().FindInputIndex(id);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].input == input && cells[i].kind == kind)
                return int(i);
        return -1;
    }
};

TEST_F(InputListWindow, AReadBackListsEveryInputAndAClickOpensTheSignalPanel)
{
    CIPInfoDlg *panel = Panel();
    ASSERT_NE(panel, nullptr);
    OpenInputList();

    // Six one-cell inputs, a two-area input (two cells), a four-area input (five).
    const auto cells = panel->List().Cells();
    ASSERT_EQ(cells.size(), state.inputs.size() - 2 + 2 + 5);
    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_FALSE(panel->List().Layout().Rect(int(i)).isEmpty()) << "cell " << i;

    // A click on area B of the four-area input opens it there.
    const int areaB = CellOf(kFourKList, 2);
    ASSERT_GE(areaB, 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->CellClientRect(areaB).center());
    CIPSIGNALINFODlg *signal = panel->SignalDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible(); }, 2000));
    EXPECT_EQ(signal->Editor().ShownPortId(), kFourKList);
    EXPECT_EQ(signal->Editor().Area(), 2);
    ASSERT_NE(signal->View(), nullptr);
    EXPECT_TRUE(signal->View()->stripName.endsWith(QStringLiteral("-B")));
    EXPECT_FALSE(signal->View()->stripName.contains(QStringLiteral("4K")));

    // The operator moves area B down by 100 lines: the processor holds it.
    auto *top = qobject_cast<QLineEdit *>(signal->control(CIPSIGNALINFODlg::kEditCropTop));
    top->setFocus();
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("100"));
    QTest::keyClick(top, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return processorModel.State().inputs[7].areas[1].top == 100; }, 5000));
    EXPECT_EQ(services->inputs().FindInputByPortId(kFourKList)->areas[1].W_Vs, 100);

    // The other connector: the processor switches, and every open layer of
    // a four-area input is sent again.
    const int before = FramesWithId(processor, 0x0100);
    int fourKLayers = 0;
    for (const auto &layer : state.layers)
        fourKLayers += layer.on && PortTypeMaskOf(layer.source) == PortType::FourK;
    ASSERT_GT(fourKLayers, 0);
    const int kindBefore = processorModel.State().inputs[7].sourceKind;
    auto *other = signal->controlAs<CGdipButton>(kindBefore == 0 ? CIPSIGNALINFODlg::kButtonFourKDp
                                                                  : CIPSIGNALINFODlg::kButtonFourKHdmi);
    ASSERT_TRUE(other->isVisible() && other->isEnabled());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return processorModel.State().inputs[7].sourceKind == (kindBefore == 0 ? 1 : 0); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FramesWithId(processor, 0x0100) >= before + fourKLayers; }, 5000));
    EXPECT_EQ(FramesWithId(processor, CMD_SET_4K_SOURCE), 1);
    EXPECT_FALSE(other->isEnabled()); // the connector now in use

    // The canvas's "Input Setting" on a layer opens its input too.
    window->WorkArea()->PaintDlg()->inputSettingRequested(0x1801, 0);
    EXPECT_EQ(signal->Editor().ShownPortId(), 0x1801);
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

} // namespace
