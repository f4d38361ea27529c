// The input list in the running program: the real main window reads the
// simulated processor back, the navigation bar shows the list, a click on
// an area cell opens the signal panel, and the operator's edits reach the
// processor.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "device/AppServices.h"
#include "device/tables/InputTable.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "sim/procsim/SimReplies.h"
#include "sim/procsim/StateReports.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputCellTexts.h"
#include "inputs/InputPanelsHolder.h"
#include "inputs/InputProjectSection.h"
#include "inputs/InputSignalCommands.h"
#include "layers/CLayerInfoDlg.h"
#include "layers/CMediaInfoDlg.h"
#include "device/files/IniDoc.h"
#include "device/files/LanguageFile.h"
#include "support/MovableLinkClock.h"
#include "support/OperatorClicks.h"
#include "InputTestTables.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

using namespace slate;
using namespace slate::testing_support;
using slate::test::ClickAsOperator;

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
    // The link's clock: a test moves it on past a wait on the wire.
    MovableLinkClock linkClock;

    // A test may change the processor's state before the window starts.
    virtual void Adjust(sim::ProcessorState &) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        Adjust(state);
        StartLinkedWindow(state, [this](LinkSettings &s) {
            s.queueTiming.resendAfterMs = 1000;
            s.clock = linkClock.Clock();
        });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    }

    CIPInfoDlg *Panel() const { return qobject_cast<CIPInfoDlg *>(window->WorkArea()->Panel(kPanelInputInfo)); }

    // The navigation bar's input button, clicked.
    void OpenInputList()
    {
        CNavigationDlg *bar = window->NavigationBar();
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        ASSERT_TRUE(ClickAsOperator(bar->Button(kPanelInputInfo)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Panel()->isVisible(); }, 2000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel()));
    }

    // A click on a cell of the list, through the list's window.
    void ClickCell(int cell)
    {
        ASSERT_GE(cell, 0);
        ASSERT_TRUE(ClickAsOperator(Panel(), Panel()->CellClientRect(cell).center()));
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

    // The canvas's "Input Setting" on a layer opens its input too.
    window->WorkArea()->PaintDlg()->inputSettingRequested(0x1801, 0);
    EXPECT_EQ(signal->Editor().ShownPortId(), 0x1801);
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

// The connector is the whole input's: its buttons show on the whole cell
// only. Switched, every place that names or pictures the input follows at
// once: the source tiles, the input's name (as a project saves it), the
// signal panel's strip, the layer properties' source list; the processor
// switches and every open layer of a four-area input is sent again.
TEST_F(InputListWindow, TheFourKSwitchIsTheWholeInputsAndReachesEveryName)
{
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    auto *hdmi = signal->controlAs<CGdipButton>(CIPSIGNALINFODlg::kButtonFourKHdmi);
    auto *dp = signal->controlAs<CGdipButton>(CIPSIGNALINFODlg::kButtonFourKDp);
    for (int area = 1; area <= 4; ++area) {
        ClickCell(CellOf(kFourKList, area));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().Area() == area; }, 2000));
        EXPECT_FALSE(hdmi->isVisible() || dp->isVisible()) << "area " << area;
    }
    ClickCell(CellOf(kFourKList, kCellFourKWhole));
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->Editor().Area() == 0; }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(signal));

    const int kindBefore = processorModel.State().inputs[7].sourceKind;
    const QString now = kindBefore == 0 ? QStringLiteral("8-DP 4K") : QStringLiteral("8-HDMI4K");
    const QString was = kindBefore == 0 ? QStringLiteral("8-HDMI4K") : QStringLiteral("8-DP 4K");
    const QString picture = kindBefore == 0 ? QStringLiteral("DP.png") : QStringLiteral("HDMI.png");
    const int before = FramesWithId(processor, 0x0100);
    int fourKLayers = 0;
    for (const auto &layer : state.layers)
        fourKLayers += layer.on && PortTypeMaskOf(layer.source) == PortType::FourK;
    ASSERT_GT(fourKLayers, 0);
    // The layer properties show a layer of area A.
    auto *side = qobject_cast<CMediaInfoDlg *>(window->WorkArea()->Panel(kPanelLayerInfo));
    ASSERT_TRUE(side);
    CLayerInfoDlg &info = side->LayerInfo();
    ASSERT_EQ(services->layers().FindLayer(2)->sourcePort(), kFourKList);
    info.ShowLayer(services->layers().FindLayer(2));

    CGdipButton *other = kindBefore == 0 ? dp : hdmi;
    ASSERT_TRUE(other->isVisible() && other->isEnabled());
    ASSERT_TRUE(ClickAsOperator(other));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return processorModel.State().inputs[7].sourceKind == (kindBefore == 0 ? 1 : 0); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return FramesWithId(processor, 0x0100) >= before + fourKLayers; }, 5000));
    EXPECT_EQ(FramesWithId(processor, CMD_SET_4K_SOURCE), 1);
    EXPECT_FALSE(other->isEnabled()); // the connector now in use

    // The input's name, trimmed, as the project writes it.
    const int index = services->inputs().FindInputIndex(kFourKList);
    EXPECT_EQ(services->inputs().at(index)->port->name, now);
    IniDoc doc;
    SaveInputsToProject(&doc, services->inputs().entries());
    EXPECT_TRUE(doc.Text().contains(QStringLiteral("PORTNAME=%1\r\n").arg(now))) << doc.Text().toStdString();

    // All five tiles show the new connector's picture.
    auto *sources = qobject_cast<CShowSignalDlg *>(window->WorkArea()->Panel(kPanelSources));
    ASSERT_TRUE(sources);
    int tiles = 0;
    for (const SourceTile &tile : sources->Tiles())
        if (tile.input == index) {
            ++tiles;
            EXPECT_EQ(tile.picture, picture) << "kind " << tile.kind;
        }
    EXPECT_EQ(tiles, 5);

    // The signal panel's strip.
    ASSERT_NE(signal->View(), nullptr);
    EXPECT_EQ(signal->View()->stripName.trimmed(), now);
    EXPECT_TRUE(signal->View()->stripNote.contains(now)) << signal->View()->stripNote.toStdString();

    // The layer properties' source list. A change from re-showing every
    // open four-area layer there: the panel keeps the layer the operator
    // chose, its source named anew, rather than ending on the last of them.
    EXPECT_EQ(info.ShownLayerNumber(), 3);
    EXPECT_EQ(info.SourceList().text().simplified(), now + QStringLiteral(" A"));
    CDropList *list = info.SourceList().List();
    QStringList entries;
    for (int i = 0; i < list->GetCount(); ++i)
        entries << list->item(i)->text().simplified();
    EXPECT_TRUE(entries.contains(now + QStringLiteral(" A"))) << entries.join(u'|').toStdString();
    for (const QString &entry : entries)
        EXPECT_FALSE(entry.startsWith(was)) << entry.toStdString();

    // Switched back with the sources panel built and shown: its own tiles
    // are pictured anew, not only those a later build would make.
    CGdipButton *back = kindBefore == 0 ? hdmi : dp;
    ASSERT_TRUE(ClickAsOperator(window->NavigationBar()->Button(kPanelSources)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isVisible(); }, 2000));
    ASSERT_TRUE(signal->isVisible() && back->isVisible() && back->isEnabled());
    ASSERT_TRUE(ClickAsOperator(back));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().inputs[7].sourceKind == kindBefore; }, 5000));
    const QString wasPicture = kindBefore == 0 ? QStringLiteral("HDMI.png") : QStringLiteral("DP.png");
    tiles = 0;
    for (const SourceTile &tile : sources->Tiles())
        if (tile.input == index) {
            ++tiles;
            EXPECT_EQ(tile.picture, wasPicture) << "kind " << tile.kind;
        }
    EXPECT_EQ(tiles, 5);
    EXPECT_EQ(services->inputs().at(index)->port->name, was);
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

// Hidden by "Close All" or by its own navigation button, the list takes its
// signal panel with it.
TEST_F(InputListWindow, HidingTheListHidesItsSignalPanel)
{
    for (const int button : {int(kPanelAll), int(kPanelInputInfo)}) {
        SCOPED_TRACE(button);
        OpenInputList();
        ASSERT_FALSE(HasFatalFailure());
        ClickCell(CellOf(0x1801, kCellWhole));
        CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
        ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible(); }, 2000));
        ASSERT_TRUE(ClickAsOperator(window->NavigationBar()->Button(button)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Panel()->isVisible(); }, 2000));
        EXPECT_FALSE(signal->isVisible());
    }
}

// A language switch while the signal panel is hidden reaches it at its next
// opening, with the list's.
TEST_F(InputListWindow, ASwitchWhileTheSignalPanelIsHiddenShowsAtItsNextOpening)
{
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell(CellOf(0x1801, kCellWhole));
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible(); }, 2000));
    const QString english = signal->controlAs<QLabel>(CIPSIGNALINFODlg::kLabelHPan)->text();
    ASSERT_TRUE(ClickAsOperator(window->NavigationBar()->Button(kPanelInputInfo)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Panel()->isVisible(); }, 2000));
    ASSERT_FALSE(signal->isVisible());

    window->OnLanguage(QStringLiteral("Chinese"));
    ASSERT_EQ(GetCurLanguage(), QStringLiteral("Chinese"));
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell(CellOf(0x1801, kCellWhole));
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible(); }, 2000));
    const QString chinese = signal->controlAs<QLabel>(CIPSIGNALINFODlg::kLabelHPan)->text();
    EXPECT_EQ(chinese, LoadLangString(u"IDS_33004"));
    EXPECT_NE(chinese, english);
}

// What the processor reports before the operator first opens the list (a
// new signal it was asked for, a matrix reply) shows once the list and its
// signal panel open.
TEST_F(InputListWindow, ReportsBeforeTheFirstOpeningShowWhenItOpens)
{
    COPInfoDlg *host = window->WorkArea();
    ASSERT_EQ(host->BuiltPanel(kPanelInputInfo), nullptr);
    sim::SimInput dvi;
    for (const sim::SimInput &input : state.inputs)
        if (input.id == 0x1002)
            dvi = input;
    ASSERT_TRUE(dvi.signal);
    dvi.signal->signalWidth = 1280;
    dvi.signal->signalHeight = 720;
    // The new signal comes as the answer to the program's query for it: a
    // report nobody asked for is stored nowhere.
    sim::ProcessorState changed = processorModel.State();
    for (sim::SimInput &input : changed.inputs)
        if (input.id == 0x1002)
            input = dvi;
    processorModel.SetState(changed);
    CommandFrame::Params query = CommandFrame::blankParams();
    query[0] = 0x02;
    query[1] = 0x10;
    services->link().SendCommand(CMD_GET_INPUT_SIGNAL, query);
    const auto program = processor.Datagrams().back().from;
    CommandFrame::Params reply{};
    const std::string text = "IN7 OUT2 OK\r\n";
    std::copy(text.begin(), text.end(), reply.begin());
    processor.SendTo(sim::BytesOf(CommandFrame::build(RPL_MATRIX, reply)), program);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const _INPUT_INFO *input = services->inputs().FindInputByPortId(0x1002);
        return input && input->signal && input->signal->SIGNALHACTIVE == 1280 &&
               InputPanelsOf(*host).List().MatrixText().contains(QStringLiteral("IN7 OUT2 OK"));
    }, 5000));
    EXPECT_EQ(host->BuiltPanel(kPanelInputInfo), nullptr);

    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    const int cell = CellOf(0x1002, kCellWhole);
    ASSERT_GE(cell, 0);
    EXPECT_FALSE(Panel()->CellClientRect(cell).isEmpty());
    EXPECT_EQ(DescribeInputCell(services->inputs(), Panel()->List().Cells()[std::size_t(cell)]).size,
              QStringLiteral("1280×720"));
    ClickCell(cell);
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible(); }, 2000));
    EXPECT_EQ(signal->Editor().ShownPortId(), 0x1002);
    EXPECT_EQ(signal->MatrixText(), QStringLiteral("IN7 OUT2 OK\n"));
}

// On a screen narrower than the list its cells scroll sideways: the
// rightmost cell comes into view and a click on it opens its input.
TEST_F(InputListWindow, ANarrowListScrollsSidewaysToEveryCell)
{
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    CIPInfoDlg *panel = Panel();
    const auto cells = panel->List().Cells();
    int rightmost = 0;
    for (int i = 0; i < int(cells.size()); ++i)
        if (panel->List().Layout().Rect(i).right > panel->List().Layout().Rect(rightmost).right)
            rightmost = i;
    const int contentRight = panel->List().Layout().Extent().right;
    panel->setMinimumWidth(0);
    panel->resize(contentRight / 2, panel->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() < contentRight; }, 2000));

    QScrollBar *bar = panel->HorizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(panel->CellClientRect(rightmost).center().x(), panel->width());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const QRect shown = panel->CellClientRect(rightmost);
    EXPECT_LE(shown.right(), panel->width() - (panel->ScrollShown() ? bar->height() : 0));
    EXPECT_GE(shown.left(), 0);

    const _INPUT_INFO *input = services->inputs().at(cells[std::size_t(rightmost)].input);
    const PortId expected = input->signal ? input->signal->id : input->port->id;
    ClickCell(rightmost);
    CIPSIGNALINFODlg *signal = panel->SignalDlg();
    EXPECT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().ShownPortId() == expected; }, 2000));
}

// A one-cell input before a four-area input: the four-area input's cells
// take a row of their own, so every cell lies apart and a click on each
// opens its own input and area.
struct InputListAfterOneInput : InputListWindow {
    void Adjust(sim::ProcessorState &s) override
    {
        ASSERT_TRUE(s.inputs[7].isFourK());
        std::rotate(s.inputs.begin() + 1, s.inputs.begin() + 7, s.inputs.begin() + 8);
    }
};

TEST_F(InputListAfterOneInput, EveryCellCanBeClicked)
{
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    const auto cells = Panel()->List().Cells();
    ASSERT_EQ(cells[1].kind, kCellFourKWhole);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const _INPUT_INFO *input = services->inputs().at(cells[i].input);
        const int area = cells[i].kind == kCellFourKWhole ? 0
                         : IsAreaCell(cells[i].kind)        ? cells[i].kind
                         : cells[i].kind == kCellRightHalf  ? 1
                                                            : 0;
        const PortId shown = input->signal ? input->signal->id : input->port->id;
        ClickCell(int(i));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return signal->Editor().ShownPortId() == shown && signal->Editor().Area() == area; }, 2000))
            << std::hex << signal->Editor().ShownPortId() << " " << shown << std::dec << " area "
            << signal->Editor().Area() << " cell " << Panel()->CellClientRect(int(i)).center().y();
    }
}

// The signal panel's levels reset and its re-read of the input's signal:
// the answer is taken and shown however long the query waited for its turn
// behind a frame the processor had not yet acknowledged, or the processor
// took to answer it, both longer than 10 s on the link's clock.
struct LevelResetCase {
    const char *name;
    bool queueBusy; // else the answer late
};
void PrintTo(const LevelResetCase &c, std::ostream *os) { *os << c.name; }

struct RereadAfterALevelReset : InputListWindow, ::testing::WithParamInterface<LevelResetCase> {
    static constexpr PortId kInput = 0x1002;
    static constexpr int kLongerThanAnyFixedWaitMs = 11000;
    void Adjust(sim::ProcessorState &s) override { s.inputById(kInput)->signal->brightness = 179; } // 70 %
};

TEST_P(RereadAfterALevelReset, ShowsTheLevelsTheProcessorHoldsNow)
{
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    ClickCell(CellOf(kInput, kCellWhole));
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().ShownPortId() == kInput; }, 2000));
    ASSERT_TRUE(signal->View());
    ASSERT_EQ(signal->View()->levels.brightness, 70);
    ASSERT_TRUE(SentFramesArrived());

    const bool queueBusy = GetParam().queueBusy;
    auto holding = std::make_shared<std::atomic<bool>>(true);
    if (queueBusy)
        processor.LoseAcks([holding](const CommandFrame &f) { return *holding && f.id() == CMD_SET_INPUT_PICTURE; });
    else
        Withhold(CMD_GET_INPUT_SIGNAL, [](const CommandFrame &) { return true; });
    const auto queried = [&] {
        const auto frames = processor.Frames();
        return std::any_of(frames.begin(), frames.end(),
                           [](const CommandFrame &f) { return f.id() == CMD_GET_INPUT_SIGNAL; });
    };
    ASSERT_FALSE(queried());
    ASSERT_TRUE(ClickAsOperator(signal->control(CIPSIGNALINFODlg::kButtonLevelsReset)));
    if (queueBusy) {
        // The re-read waits behind the reset, which is not acknowledged.
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().PendingCommands() == 2; }, 5000));
        linkClock.MoveOn(kLongerThanAnyFixedWaitMs);
        *holding = false; // the reset is sent again, and the query after it
    } else {
        ASSERT_TRUE(QTest::qWaitFor(queried, 5000));
        ASSERT_TRUE(SentFramesArrived());
        linkClock.MoveOn(kLongerThanAnyFixedWaitMs);
        const sim::SimInput now = *processorModel.State().inputById(kInput);
        processor.SendTo(sim::BytesOf(sim::InputSignalReport(now)), processor.Datagrams().back().from);
    }
    const int reset = processorModel.State().inputById(kInput)->signal->brightness;
    ASSERT_EQ(reset, 128);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const _INPUT_INFO *input = services->inputs().FindInputByPortId(kInput);
            return input && input->signal && input->signal->BRIGHTNESS == reset;
        },
        10000));
    EXPECT_EQ(signal->View()->levels.brightness, 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, RereadAfterALevelReset,
                         ::testing::Values(LevelResetCase{"QueueBusy", true}, LevelResetCase{"AnswerLate", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The operator changes a setting of the input shown while the window's query
// of it waits for its answer: the processor answered the query with what it
// held before, and that answer comes after the change has left. The window
// and the input table keep the operator's value, which the processor holds.
// Levels: the re-read after a levels reset, then a brightness typed in. A 4K
// area: the timing query that opening the area sends, then the area's top
// typed in.
struct EditWhileAskedCase {
    const char *name;
    bool fourKArea; // else the levels
};
void PrintTo(const EditWhileAskedCase &c, std::ostream *os) { *os << c.name; }

struct EditWhileAsked : InputListWindow, ::testing::WithParamInterface<EditWhileAskedCase> {
    static constexpr PortId kInput = 0x1002;
    void Adjust(sim::ProcessorState &s) override { s.inputById(kInput)->signal->brightness = 179; } // 70 %

    static void TypeInto(QWidget *control, int value)
    {
        auto *edit = qobject_cast<QLineEdit *>(control);
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_P(EditWhileAsked, TheLateAnswerLeavesTheOperatorsValue)
{
    const bool fourK = GetParam().fourKArea;
    OpenInputList();
    ASSERT_FALSE(HasFatalFailure());
    CIPSIGNALINFODlg *signal = Panel()->SignalDlg();
    ASSERT_TRUE(SentFramesArrived());
    HeldAnswer query(processor, fourK ? CMD_EDID_TIMING : CMD_GET_INPUT_SIGNAL);
    query.HoldNext();
    if (fourK) {
        ClickCell(CellOf(kFourKList, 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().Area() == 2; }, 2000));
    } else {
        ClickCell(CellOf(kInput, kCellWhole));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().ShownPortId() == kInput; }, 2000));
        ASSERT_TRUE(ClickAsOperator(signal->control(CIPSIGNALINFODlg::kButtonLevelsReset)));
    }
    ASSERT_TRUE(query.Caught(5000));
    // What the processor held as the query came: its answer. (A 4K input's
    // areas answer the timing query as reports of their own.)
    std::vector<sim::Answer> answer = query.Take();
    if (fourK)
        answer.push_back(sim::BytesOf(sim::InputTimingReport(*processorModel.State().inputById(kFourKList))));

    // The operator's value, after the query has left.
    const int typed = 30;
    if (fourK)
        TypeInto(signal->control(CIPSIGNALINFODlg::kEditCropTop), typed);
    else
        TypeInto(signal->control(CIPSIGNALINFODlg::kEditBrightness), typed);
    ASSERT_FALSE(HasFatalFailure());
    const auto held = [&] {
        sim::ProcessorState now = processorModel.State();
        const sim::SimInput &input = *now.inputById(fourK ? kFourKList : kInput);
        return fourK ? int(input.areas[1].top) : int(input.signal->brightness);
    };
    const int level = fourK ? typed : BrightnessToLevel(typed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held() == level; }, 5000));

    for (const sim::Answer &late : answer)
        processor.SendTo(late, processor.Datagrams().back().from);
    ASSERT_TRUE(AnswersTaken());
    const _INPUT_INFO *input = services->inputs().FindInputByPortId(fourK ? kFourKList : kInput);
    ASSERT_TRUE(input && input->signal);
    EXPECT_EQ(fourK ? int(input->areas[1].W_Vs) : input->signal->BRIGHTNESS, level);
    const int edit = fourK ? CIPSIGNALINFODlg::kEditCropTop : CIPSIGNALINFODlg::kEditBrightness;
    EXPECT_EQ(signal->controlAs<QLineEdit>(edit)->text(), QString::number(typed));
    EXPECT_EQ(held(), level);
}

INSTANTIATE_TEST_SUITE_P(Settings, EditWhileAsked,
                         ::testing::Values(EditWhileAskedCase{"Levels", false}, EditWhileAskedCase{"FourKArea", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A DP cell's doubled size ("3840×1080") stands inside its cell, however
// wide the cell's face draws it.
struct InputListPicture : ShellFixture {};

TEST_F(InputListPicture, TheDoubledDpSizeStaysInsideItsCell)
{
    prepare();
    InputTable inputs;
    test::FillInputs(inputs, {0x2803});
    test::GiveSignal(inputs, 0x2803, 1925, 1080);
    CIPInfoDlg list(inputs, {});
    list.resize(1500, 560);
    list.LayoutInputCells(*inputs.at(0)->port);
    ASSERT_EQ(DescribeInputCell(inputs, list.List().Cells()[0]).iconText, QStringLiteral("3840×1080"));
    const QImage picture = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = list.CellClientRect(0);
    // The icon row's right part, from past the crop icon to beyond the cell:
    // the text's last inked column (its orange, smoothed edges included)
    // stands clear of the cell's grey frame, not under it.
    int rightmost = -1;
    for (int y = cell.top() + 50; y < cell.top() + 80; ++y)
        for (int x = cell.left() + 180; x < std::min(picture.width(), cell.right() + 40); ++x)
            if (const QColor c = picture.pixelColor(x, y); c.red() - c.blue() > 60)
                rightmost = std::max(rightmost, x);
    ASSERT_GT(rightmost, cell.left() + 180);
    EXPECT_LT(rightmost, cell.right() - 2) << "the frame stands at " << cell.right();
}

} // namespace
