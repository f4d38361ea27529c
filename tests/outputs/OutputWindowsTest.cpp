// The three output windows in the running program's main window, reached by
// the navigation bar and the menu as an operator does, against a simulated
// processor on loopback.
#include "shell/sync/LinkedWindowFixture.h"


#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/oRealEdit.h"
#include "device/files/LanguageFile.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/RawReplies.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "inputs/MatrixInputLink.h"
#include "controls/CListCtrlCl.h"
#include "layers/CLayerDlg.h"
#include "layers/LayerPanelRegistration.h"
#include "outputs/CLEDWndInfoDlg.h"
#include "outputs/CMartixSettingDlg.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "outputs/ORX_OutputGroupDlg.h"
#include "outputs/OutputPanels.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/sync/DeviceModel.h"
#include "shell/sync/StateSync.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CCell.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "sim/procsim/SimReplies.h"
#include "support/ButtonLook.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "controls/CButtonST.h"
#include "inputs/CShowSignalDlg.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace slate;
using namespace slate::testing_support;

namespace {

using namespace std::chrono_literals;

// Inputs 0x0101 (port 1, card 2) and 0x0102 (port 2, card 2), both with a
// signal; three DVI outputs, screens 1 and 2 on the first two.
constexpr PortId kInputs[] = {0x0101, 0x0102};
constexpr PortId kOutputs[] = {0x0000, 0x0001, 0x0002};

struct OutputWindows : LinkedWindowFixture {
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        for (PortId id : kInputs)
            state.inputs.push_back({id, sim::SimSignal{}});
        for (int i = 0; i < 3; ++i) {
            sim::SimOutput out{kOutputs[i], std::nullopt, std::nullopt};
            if (i < 2)
                out.screen.emplace();
            state.outputs.push_back(out);
        }
        state.matrixCabling = {{3, 1, 2}, {1, 2, 2}};
        StartQuietWindow();
        ASSERT_FALSE(HasFatalFailure());
        FillProgramTables();
    }

    // Linked to the processor, whose state never asks for a read-back: the
    // tables hold what the test stores.
    void StartQuietWindow()
    {
        processorModel.SetState(state);
        processorModel.Install(processor);
        sim::SimState busyElsewhere = processor.State();
        busyElsewhere.deviceState[18] = 2; // neither idle nor loading: nothing to read back
        processor.SetState(busyElsewhere);
        ASSERT_TRUE(processor.Start());
        LinkSettings s = quietLink();
        s.processorPort = processor.Port();
        s.queueSpacingMs = 1;
        prepare();
        startWindow(s);
        CFXSocket *link = &services->link();
        ASSERT_TRUE(link->StartCommandChannel(QStringLiteral("127.0.0.1")));
        link->SetPeerIp(QStringLiteral("127.0.0.2"));
        link->SetConnected(true);
    }

    // What a read-back would have stored: the ports, the signals and the screens.
    void FillProgramTables()
    {
        InputTable &inputs = services->inputs();
        inputs.AllocInputTable(2);
        for (std::uint32_t i = 0; i < 2; ++i) {
            inputs.SetInputPortInfo({kInputs[i], i, 2, {}});
            _SIGNAL_INFO signal;
            signal.id = kInputs[i];
            signal.MATRIXCONNECT = 5 + int(i);
            inputs.at(int(i))->signal = signal;
        }
        // As the port and screen reports reach the model, on this thread.
        DeviceModel &model = window->Sync().Model();
        OutputTable &table = services->outputs();
        table.AllocOutputTable(3);
        for (std::uint32_t i = 0; i < 3; ++i) {
            const _PORT_INFO port{kOutputs[i], i, 3, {}};
            table.SetOutputPortInfo(port);
            emit model.outputPortAdded(port);
        }
        model.ClearDeviceData();
        for (int i = 0; i < 2; ++i) {
            _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), kOutputs[i]);
            screen.mosaicLeft = 1920 * i;
            emit model.screenReported(screen);
        }
    }

    CPaintDlg *canvas() const { return window->WorkArea()->PaintDlg(); }
    const sim::SimScreen &simScreen(int i) const
    {
        static sim::ProcessorState last;
        last = processorModel.State();
        return *last.outputs[std::size_t(i)].screen;
    }
    bool WaitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    static void TypeInto(QWidget *edit, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(edit);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
};

TEST_F(OutputWindows, OutputInformationSetsLevelsOnTheProcessor)
{
    window->show();
    CGdipButton *button = window->NavigationBar()->Button(kPanelOutputInfo);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *panel = qobject_cast<CLEDWndInfoDlg *>(window->WorkArea()->Panel(kPanelOutputInfo));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->Title(), QStringLiteral("Output Information"));

    // The first tile shows screen 1; a click selects it and fills the edits.
    QTest::mouseClick(panel->Page(), Qt::LeftButton, {}, panel->TileRect(1).center());
    EXPECT_EQ(panel->Model().SelectedTile(), 1);
    EXPECT_EQ(panel->controlAs<QLineEdit>(CLEDWndInfoDlg::kEditLeft)->text(), QStringLiteral("1920"));
    QTest::mouseClick(panel->Page(), Qt::LeftButton, {}, panel->TileRect(0).center());
    EXPECT_EQ(panel->controlAs<QLineEdit>(CLEDWndInfoDlg::kEditBrightness)->text(), QStringLiteral("50"));

    TypeInto(panel->control(CLEDWndInfoDlg::kEditBrightness), QStringLiteral("30"));
    TypeInto(panel->control(CLEDWndInfoDlg::kEditTime), QStringLiteral("2500"));
    EXPECT_EQ(panel->controlAs<QLineEdit>(CLEDWndInfoDlg::kEditTime)->text(), QStringLiteral("2000"));
    ASSERT_TRUE(WaitFor([&] { return simScreen(0).brightness == 76 && simScreen(0).timeAdjust == 2000; }));
    EXPECT_EQ(simScreen(1).brightness, 128);

    // "Select All", then contrast 100 for every output; Reset sends all three back.
    QTest::mouseClick(panel->Page(), Qt::LeftButton, {}, panel->SelectAllRect().center());
    ASSERT_TRUE(panel->Model().SelectAll());
    TypeInto(panel->control(CLEDWndInfoDlg::kEditContrast), QStringLiteral("100"));
    ASSERT_TRUE(WaitFor([&] { return simScreen(0).contrast == 255 && simScreen(1).contrast == 255; }));
    QTest::mouseClick(panel->control(CLEDWndInfoDlg::kButtonReset), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] {
        return simScreen(0).brightness == 128 && simScreen(1).contrast == 128 && simScreen(0).timeAdjust == 0;
    }));
    EXPECT_EQ(services->outputs().at(1)->screen->contrast, 128);

    // A wheel notch over the width edit steps it by one and moves the screen.
    QWidget *width = panel->control(CLEDWndInfoDlg::kEditWidth);
    QWheelEvent notch(QPointF(5, 5), width->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(width, &notch);
    EXPECT_EQ(services->outputs().at(0)->screen->mosaicWidth, 1921);
    QWheelEvent ctrl(QPointF(5, 5), width->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(width, &ctrl);
    EXPECT_EQ(services->outputs().at(0)->screen->mosaicWidth, 1921);

    // Screen 1's tile dropped on the empty tile 3 copies it under number 3 on
    // the free output.
    panel->PressAt(panel->TileRect(0).center());
    panel->ReleaseAt(panel->Page()->mapToGlobal(panel->TileRect(2).center()));
    ASSERT_TRUE(services->outputs().at(2)->screen.has_value());
    EXPECT_EQ(services->outputs().at(2)->screen->id, 3);
    // Dropped on an occupied tile, nothing.
    panel->PressAt(panel->TileRect(0).center());
    panel->ReleaseAt(panel->Page()->mapToGlobal(panel->TileRect(1).center()));
    EXPECT_EQ(services->outputs().at(1)->screen->id, 2);

    // Closed by its own button: the navigation button is released.
    QTest::mouseClick(panel->control(CLEDWndInfoDlg::kButtonClose), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !panel->isVisible(); }));
    EXPECT_FALSE(button->GetChecked());
}

// The panel opened from the navigation bar, active, with screen 1 selected.
void OpenOutputInformation(OutputWindows &t, CLEDWndInfoDlg *&panel)
{
    t.window->show();
    CNavigationDlg *bar = t.window->NavigationBar();
    bar->show(); // as after the main window's first paint
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    ASSERT_TRUE(test::ClickAsOperator(bar->Button(kPanelOutputInfo)));
    panel = qobject_cast<CLEDWndInfoDlg *>(t.window->WorkArea()->Panel(kPanelOutputInfo));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->TileRect(0).center()));
    ASSERT_EQ(panel->Model().SelectedTile(), 0);
}

// With "Select All" ticked, moving through the level edits without typing
// sends nothing: screen 1 keeps its own levels while screen 2's are shown.
// A typed value still goes to every output when its edit is left.
TEST_F(OutputWindows, PassingThroughTheLevelEditsSendsNothing)
{
    CLEDWndInfoDlg *panel = nullptr;
    OpenOutputInformation(*this, panel);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *brightness = panel->control(CLEDWndInfoDlg::kEditBrightness);
    QWidget *contrast = panel->control(CLEDWndInfoDlg::kEditContrast);
    QWidget *time = panel->control(CLEDWndInfoDlg::kEditTime);
    TypeInto(brightness, QStringLiteral("30"));
    TypeInto(contrast, QStringLiteral("30"));
    TypeInto(time, QStringLiteral("500"));
    ASSERT_TRUE(WaitFor([&] {
        return simScreen(0).brightness == 76 && simScreen(0).contrast == 76 && simScreen(0).timeAdjust == 500;
    }));

    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->SelectAllRect().center()));
    ASSERT_TRUE(panel->Model().SelectAll());
    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->TileRect(1).center()));
    ASSERT_EQ(panel->controlAs<QLineEdit>(CLEDWndInfoDlg::kEditBrightness)->text(), QStringLiteral("50"));
    const auto levelFrames = [this] {
        int n = 0;
        for (const CommandFrame &f : processor.Frames())
            n += f.id() == CMD_SET_OUTPUT_ADJUST || f.id() == CMD_SET_OUTPUT_TIME_ADJUST;
        return n;
    };
    const int before = levelFrames();
    // Clicked into each edit in turn and out again, then left by a Tab.
    for (QWidget *edit : {brightness, contrast, time, panel->control(CLEDWndInfoDlg::kEditLeft)}) {
        ASSERT_TRUE(test::ClickAsOperator(edit));
        ASSERT_TRUE(edit->hasFocus());
    }
    ASSERT_TRUE(test::ClickAsOperator(contrast));
    QTest::keyClick(panel->windowHandle(), Qt::Key_Tab);
    ASSERT_FALSE(contrast->hasFocus());
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(levelFrames(), before);
    EXPECT_EQ(simScreen(0).brightness, 76);
    EXPECT_EQ(simScreen(0).contrast, 76);
    EXPECT_EQ(simScreen(0).timeAdjust, 500);
    EXPECT_EQ(services->outputs().at(0)->screen->brightness, 76);

    // Typed and left by a click elsewhere: both screens take it.
    ASSERT_TRUE(test::ClickAsOperator(brightness));
    QTest::keyClick(panel->windowHandle(), Qt::Key_End);
    QTest::keyClick(panel->windowHandle(), Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("40"));
    ASSERT_EQ(qobject_cast<QLineEdit *>(brightness)->text(), QStringLiteral("40"));
    ASSERT_TRUE(test::ClickAsOperator(contrast));
    ASSERT_TRUE(contrast->hasFocus());
    ASSERT_TRUE(WaitFor([&] { return simScreen(0).brightness == 102 && simScreen(1).brightness == 102; }));
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(levelFrames(), before + 1);
    EXPECT_EQ(simScreen(0).contrast, 76);
}

// With "Select All" ticked, Enter in a level edit sends the level shown to
// every output, changed or not: the operator gives every output the selected
// screen's level. The same edit left unchanged sends nothing.
TEST_F(OutputWindows, EnterWithSelectAllGivesEveryOutputTheShownLevel)
{
    CLEDWndInfoDlg *panel = nullptr;
    OpenOutputInformation(*this, panel);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        int edit;
        QString shown;
        std::uint16_t command;
        std::uint16_t sim::SimScreen::*level;
        int held;
    };
    const Case cases[] = {
        {CLEDWndInfoDlg::kEditBrightness, QStringLiteral("30"), CMD_SET_OUTPUT_ADJUST, &sim::SimScreen::brightness, 76},
        {CLEDWndInfoDlg::kEditContrast, QStringLiteral("40"), CMD_SET_OUTPUT_ADJUST, &sim::SimScreen::contrast, 102},
        {CLEDWndInfoDlg::kEditTime, QStringLiteral("500"), CMD_SET_OUTPUT_TIME_ADJUST, &sim::SimScreen::timeAdjust, 500},
    };
    // Screen 1 gets levels of its own; screen 2 keeps 50, 50 and 0.
    for (const Case &c : cases)
        TypeInto(panel->control(c.edit), c.shown);
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(std::begin(cases), std::end(cases),
                           [&](const Case &c) { return simScreen(0).*c.level == c.held; });
    }));
    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->SelectAllRect().center()));
    ASSERT_TRUE(panel->Model().SelectAll());
    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->TileRect(0).center()));
    const auto framesOf = [this](std::uint16_t command) {
        const std::vector<CommandFrame> frames = processor.Frames();
        return std::count_if(frames.begin(), frames.end(), [&](const CommandFrame &f) { return f.id() == command; });
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.edit);
        QWidget *edit = panel->control(c.edit);
        ASSERT_EQ(qobject_cast<QLineEdit *>(edit)->text(), c.shown);
        ASSERT_NE(simScreen(1).*c.level, c.held);
        const auto before = framesOf(c.command);

        // Clicked into and left unchanged: nothing goes out.
        ASSERT_TRUE(test::ClickAsOperator(edit));
        ASSERT_TRUE(test::ClickAsOperator(panel->control(CLEDWndInfoDlg::kEditName)));
        ASSERT_FALSE(edit->hasFocus());
        ASSERT_TRUE(SentFramesArrived());
        EXPECT_EQ(framesOf(c.command), before);
        EXPECT_NE(simScreen(1).*c.level, c.held);

        // Enter on the same value: one command for all outputs.
        ASSERT_TRUE(test::ClickAsOperator(edit));
        QTest::keyClick(panel->windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return simScreen(1).*c.level == c.held; }));
        EXPECT_EQ(simScreen(0).*c.level, c.held);
        ASSERT_TRUE(SentFramesArrived());
        EXPECT_EQ(framesOf(c.command), before + 1);
    }
    EXPECT_EQ(services->outputs().at(1)->screen->brightness, 76);
    EXPECT_EQ(services->outputs().at(1)->screen->contrast, 102);
    EXPECT_EQ(services->outputs().at(1)->screen->timeAdjust, 500);
}

// A wall edit whose text is no number, left or entered, changes nothing: the
// screen keeps its place and size on the wall.
TEST_F(OutputWindows, AWallEditWithoutANumberChangesNothing)
{
    CLEDWndInfoDlg *panel = nullptr;
    OpenOutputInformation(*this, panel);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::ClickAsOperator(panel->Page(), panel->TileRect(1).center()));
    const _SCREEN_INFO &screen = *services->outputs().at(1)->screen;
    const _SCREEN_INFO shown = screen;
    ASSERT_EQ(shown.mosaicLeft, 1920);
    const CCell *item = canvas()->canvas().model().FindScreen(kOutputs[1]);
    ASSERT_NE(item, nullptr);
    const EdgeRect placed = item->m_rcOutput;
    for (int id : {CLEDWndInfoDlg::kEditLeft, CLEDWndInfoDlg::kEditTop, CLEDWndInfoDlg::kEditWidth,
                   CLEDWndInfoDlg::kEditHeight}) {
        for (bool enter : {true, false}) {
            SCOPED_TRACE(testing::Message() << "control " << id << (enter ? ", Enter" : ", left"));
            QWidget *edit = panel->control(id);
            ASSERT_TRUE(test::ClickAsOperator(edit));
            QTest::keyClick(panel->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
            ASSERT_EQ(qobject_cast<QLineEdit *>(edit)->text(), QStringLiteral("abc"));
            if (enter)
                QTest::keyClick(panel->windowHandle(), Qt::Key_Return);
            else
                ASSERT_TRUE(test::ClickAsOperator(panel->control(CLEDWndInfoDlg::kEditName)));
            EXPECT_EQ(screen.mosaicLeft, shown.mosaicLeft);
            EXPECT_EQ(screen.mosaicTop, shown.mosaicTop);
            EXPECT_EQ(screen.mosaicWidth, shown.mosaicWidth);
            EXPECT_EQ(screen.mosaicHeight, shown.mosaicHeight);
            EXPECT_TRUE(item->m_rcOutput == placed);
        }
    }
}

// Scrolled, a tile out of sight lies under the caption: a drop there copies
// nothing; scrolled back into sight, the same tile takes the drop.
TEST_F(OutputWindows, OutputInformationTakesADropOnlyOnATileInSight)
{
    window->show();
    QTest::mouseClick(window->NavigationBar()->Button(kPanelOutputInfo), Qt::LeftButton);
    auto *panel = qobject_cast<CLEDWndInfoDlg *>(window->WorkArea()->Panel(kPanelOutputInfo));
    ASSERT_NE(panel, nullptr);
    panel->resize(panel->width(), CLEDWndInfoDlg::kMinimumScrolledHeight);
    QScrollBar *bar = panel->Scroller()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QPoint target = panel->TileRect(2).center();
    // Tile 3's centre ten pixels above the page's visible top.
    bar->setValue(target.y() + 10);
    const QPoint hidden = panel->Page()->mapToGlobal(target);
    ASSERT_TRUE(panel->rect().contains(panel->mapFromGlobal(hidden))) << "not under the caption";
    panel->PressAt(panel->TileRect(0).center());
    panel->ReleaseAt(hidden);
    EXPECT_FALSE(services->outputs().at(2)->screen.has_value());

    bar->setValue(target.y() - 100);
    panel->PressAt(panel->TileRect(0).center());
    panel->ReleaseAt(panel->Page()->mapToGlobal(target));
    ASSERT_TRUE(services->outputs().at(2)->screen.has_value());
    EXPECT_EQ(services->outputs().at(2)->screen->id, 3);
}

// The panel is made at its first opening and shows the screen the canvas
// showed last before it (the second screen reported).
TEST_F(OutputWindows, OutputInformationBuiltAtItsOpeningShowsTheLastScreenShown)
{
    window->show();
    EXPECT_EQ(window->WorkArea()->BuiltPanel(kPanelOutputInfo), nullptr);
    QTest::mouseClick(window->NavigationBar()->Button(kPanelOutputInfo), Qt::LeftButton);
    auto *panel = qobject_cast<CLEDWndInfoDlg *>(window->WorkArea()->BuiltPanel(kPanelOutputInfo));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->controlAs<QLineEdit>(CLEDWndInfoDlg::kEditLeft)->text(), QStringLiteral("1920"));
    EXPECT_EQ(panel->Model().SelectedTile(), 1);
}

TEST_F(OutputWindows, MatrixRoutingFromTheMenuAndTheSourcesPanelsLink)
{
    window->show();
    MainMenu &menu = window->Menu();
    EXPECT_FALSE(menu.Item(MainMenu::kMatrixSetting)->isEnabled());
    window->MenuReplies().OnReplyMatrixPresent(ByteReply{4});
    menu.UpdateItemStates();
    ASSERT_TRUE(menu.Item(MainMenu::kMatrixSetting)->isEnabled());
    menu.Trigger(MainMenu::kMatrixSetting);
    CMartixSettingDlg *matrix = outputs->MatrixWindow();
    ASSERT_TRUE(matrix->isVisible());
    EXPECT_EQ(matrix->windowTitle(), QStringLiteral("Matrix Setting"));

    // Ten matrix inputs: ten buttons here and in the sources panel's count.
    MatrixInputLink &link = MatrixInputLinkOf(*window->WorkArea());
    TypeInto(matrix->control(CMartixSettingDlg::kEditInputCount), QStringLiteral("10"));
    EXPECT_TRUE(matrix->InputButton(10)->isVisible());
    EXPECT_FALSE(matrix->InputButton(11)->isVisible());
    EXPECT_EQ(link.ButtonCount(), 10);

    // Nothing cabled yet: the sources panel's button is refused with a message.
    EXPECT_FALSE(link.SetMatrixInput(0, kMatrixSelectLayer));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_MATRIX_NOT_CONFIGURED"));

    // Auto configuration: busy until the processor has reported its cabling.
    QTest::mouseClick(matrix->control(CMartixSettingDlg::kButtonAuto), Qt::LeftButton);
    EXPECT_TRUE(window->Busy().IsShown());
    ASSERT_TRUE(WaitFor([&] { return outputs->Routing().InputToOutput().size() == 2 && !window->Busy().IsShown(); }));
    EXPECT_EQ(outputs->Routing().InputToOutput(), (std::map<PortId, int>{{0x0101, 3}, {0x0102, 1}}));
    TypeInto(matrix->control(CMartixSettingDlg::kEditOutputCount), QStringLiteral("4"));

    // A layer showing input 0x0101, selected: button 7 switches matrix input 7
    // onto matrix output 3, which feeds that input.
    auto *layers = qobject_cast<CLayerDlg *>(window->WorkArea()->Panel(kPanelLayerList));
    ASSERT_NE(layers, nullptr);
    _LAYER_INFO layer = *services->layers().FindLayer(4);
    layer.onOff = 1;
    layer.source = 0x0101;
    services->layers().ApplyLayer(&layer);
    layers->list().selectRow(4);
    ASSERT_EQ(layers->Layers().SelectedLayer(), 4);
    QTest::mouseClick(matrix->InputButton(7), Qt::LeftButton);
    EXPECT_TRUE(matrix->InputButton(7)->GetChecked());
    ASSERT_TRUE(WaitFor([&] { return processorModel.State().matrixLinks.count(3) == 1; }));
    EXPECT_EQ(processorModel.State().matrixLinks.at(3), 7);
    EXPECT_EQ(services->layers().FindLayer(4)->sourcePort(), 0x0101);

    // Through the sources panel's link, a layer without a cabled source takes
    // the free cabled input 0x0102 (its output 1 is not shown by any layer).
    layer.source = 0x0001;
    services->layers().ApplyLayer(&layer);
    EXPECT_TRUE(link.SetMatrixInput(4, kMatrixSelectLayer));
    ASSERT_TRUE(WaitFor([&] { return processorModel.State().matrixLinks.count(1) == 1; }));
    EXPECT_EQ(processorModel.State().matrixLinks.at(1), 5);
    EXPECT_EQ(services->layers().FindLayer(4)->sourcePort(), 0x0102);

    // The in-place edit: a number beyond the outputs is refused.
    const std::optional<QRect> row = matrix->RowRect(1);
    ASSERT_TRUE(row);
    QTest::mouseDClick(matrix, Qt::LeftButton, {}, matrix->OutputCell(*row).center());
    ASSERT_TRUE(matrix->CellEdit() && matrix->CellEdit()->isVisible());
    messages.clear();
    TypeInto(matrix->CellEdit(), QStringLiteral("9"));
    EXPECT_FALSE(matrix->CellEdit()->isVisible());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, LoadLangString(u"IDS_MATRIX_BEYOND_OUTPUTS"));
    EXPECT_EQ(outputs->Routing().InputToOutput().at(0x0102), 1);

    // Logging out closes the window.
    window->Logout();
    EXPECT_FALSE(matrix->isVisible());
}

// The processor has a matrix whose outputs 3 and 1 feed its two inputs
// (auto configuration), four matrix outputs, and the operator, in the
// layer view, selected a layer showing input 0x0101 (fed by matrix output 3).
void RouteToASelectedLayer(OutputWindows &t)
{
    MainMenu &menu = t.window->Menu();
    t.window->MenuReplies().OnReplyMatrixPresent(ByteReply{4});
    menu.UpdateItemStates();
    ASSERT_TRUE(test::ClickMenuItem(menu.Bar(), menu.Item(MainMenu::kMatrixSetting)));
    CMartixSettingDlg *matrix = t.outputs->MatrixWindow();
    ASSERT_TRUE(matrix->isVisible());
    ASSERT_TRUE(test::ClickAsOperator(matrix->control(CMartixSettingDlg::kButtonAuto)));
    ASSERT_TRUE(t.WaitFor([&] { return t.outputs->Routing().InputToOutput().size() == 2 && !t.window->Busy().IsShown(); }));
    OutputWindows::TypeInto(matrix->control(CMartixSettingDlg::kEditOutputCount), QStringLiteral("4"));
    ASSERT_TRUE(test::ClickAsOperator(t.window->control(COrrin_SlateDlg::kTabLayer)));
    ASSERT_EQ(t.window->WorkArea()->ViewMode(), kViewLayerSetting);
    auto *layers = qobject_cast<CLayerDlg *>(t.window->WorkArea()->Panel(kPanelLayerList));
    ASSERT_NE(layers, nullptr);
    _LAYER_INFO layer = *t.services->layers().FindLayer(4);
    layer.onOff = 1;
    layer.source = 0x0101;
    t.services->layers().ApplyLayer(&layer);
    layers->list().selectRow(4);
    ASSERT_EQ(layers->Layers().SelectedLayer(), 4);
}

// The panel's upright scroll bar, when it has one.
QScrollBar *UprightScrollBar(const QWidget *panel)
{
    for (QScrollBar *bar : panel->findChildren<QScrollBar *>())
        if (bar->orientation() == Qt::Vertical)
            return bar;
    return nullptr;
}

// Whether all of a widget is in sight: no window edge or scrolled band cuts it.
bool InSight(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QRect inParent(widget->mapTo(w->parentWidget(), QPoint(0, 0)), widget->size());
        if (!w->parentWidget()->rect().contains(inParent))
            return false;
    }
    return true;
}

// With a matrix of 144 inputs the sources panel, at its own height, holds
// two rows of matrix input buttons: the band scrolls to the last row, and
// button 144, clicked, switches matrix input 144 onto matrix output 3.
TEST_F(OutputWindows, TheSourcesPanelReachesEveryMatrixInputButton)
{
    ASSERT_TRUE(showWholeWindow());
    RouteToASelectedLayer(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::ClickAsOperator(window->NavigationBar()->Button(kPanelSources)));
    auto *sources = qobject_cast<CShowSignalDlg *>(window->WorkArea()->Panel(kPanelSources));
    ASSERT_TRUE(sources && sources->isVisible());
    ASSERT_EQ(sources->height(), CShowSignalDlg::kPanelHeight);
    ASSERT_EQ(sources->MatrixInputCount(), 144);
    ASSERT_TRUE(test::ClickAsOperator(sources->PageButton(0)));
    ASSERT_EQ(sources->CurrentPage(), 0);
    EXPECT_TRUE(InSight(sources->MatrixButton(1)));
    EXPECT_TRUE(InSight(sources->MatrixButton(60)));

    CGdipButton *last = sources->MatrixButton(144);
    if (!InSight(last)) {
        // Clicks on the lower end of the band's scroll bar, as many as it takes.
        QScrollBar *bar = UprightScrollBar(sources);
        ASSERT_TRUE(bar && bar->isVisible()) << "button 144 is out of sight and nothing scrolls to it";
        for (int click = 0; click < 50 && !InSight(last); ++click)
            ASSERT_TRUE(test::ClickAsOperator(bar, QPoint(bar->width() / 2, bar->height() - 3)));
    }
    ASSERT_TRUE(InSight(last));
    ASSERT_TRUE(test::ClickAsOperator(last));
    EXPECT_TRUE(last->GetChecked());
    ASSERT_TRUE(WaitFor([&] { return processorModel.State().matrixLinks.count(3) == 1; }));
    EXPECT_EQ(processorModel.State().matrixLinks.at(3), 144);
    EXPECT_EQ(services->layers().FindLayer(4)->sourcePort(), 0x0101);

    // A matrix of eight inputs: one row, nothing to scroll.
    TypeInto(outputs->MatrixWindow()->control(CMartixSettingDlg::kEditInputCount), QStringLiteral("8"));
    EXPECT_TRUE(InSight(sources->MatrixButton(8)));
    EXPECT_FALSE(sources->MatrixButton(9)->isVisible());
    const QScrollBar *bar = UprightScrollBar(sources);
    EXPECT_FALSE(bar && bar->isVisible() && bar->maximum() > 0);
}

// The chosen matrix input's number stands out of its face as the others'
// do, in the matrix settings and in the sources panel.
TEST_F(OutputWindows, AChosenMatrixInputsNumberStandsOutOfItsFace)
{
    ASSERT_TRUE(showWholeWindow());
    RouteToASelectedLayer(*this);
    ASSERT_FALSE(HasFatalFailure());
    CMartixSettingDlg *matrix = outputs->MatrixWindow();
    TypeInto(matrix->control(CMartixSettingDlg::kEditInputCount), QStringLiteral("10"));
    ASSERT_TRUE(test::ClickAsOperator(matrix->InputButton(7)));
    ASSERT_TRUE(matrix->InputButton(7)->GetChecked());
    EXPECT_GE(test::CaptionContrast(*matrix->InputButton(7)), test::kEnabledCaptionContrast) << "chosen";
    EXPECT_GE(test::CaptionContrast(*matrix->InputButton(6)), test::kEnabledCaptionContrast);

    ASSERT_TRUE(test::ClickAsOperator(window->NavigationBar()->Button(kPanelSources)));
    auto *sources = qobject_cast<CShowSignalDlg *>(window->WorkArea()->Panel(kPanelSources));
    ASSERT_TRUE(sources && sources->isVisible());
    ASSERT_TRUE(test::ClickAsOperator(sources->PageButton(0)));
    ASSERT_TRUE(test::ClickAsOperator(sources->MatrixButton(3)));
    ASSERT_TRUE(sources->MatrixButton(3)->GetChecked());
    EXPECT_GE(test::CaptionContrast(*sources->MatrixButton(3)), test::kEnabledCaptionContrast) << "chosen";
    EXPECT_GE(test::CaptionContrast(*sources->MatrixButton(2)), test::kEnabledCaptionContrast);
}

TEST_F(OutputWindows, OutputGroupsFromTheMenu)
{
    window->show();
    // Built at its first opening, with the outputs reported before it.
    EXPECT_EQ(window->findChild<ORX_OutputGroupDlg *>(), nullptr);
    window->Menu().Trigger(MainMenu::kOutputManagement);
    ORX_OutputGroupDlg *groups = window->findChild<ORX_OutputGroupDlg *>();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups, outputs->GroupWindow());
    ASSERT_TRUE(groups->isVisible());
    EXPECT_EQ(groups->Title(), QStringLiteral("Output Management"));

    // A click on the second row lists the outputs; checking two makes them members.
    QTest::mouseClick(groups, Qt::LeftButton, {}, groups->RowRect(1).center());
    ORX_OPGroupDlg &list = groups->OutputList();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.CurrentGroup(), 1);
    ASSERT_EQ(list.RowCount(), 3);
    list.SetRowChecked(1, true);
    list.SetRowChecked(1, true);
    list.SetRowChecked(0, true);
    EXPECT_EQ(outputs->Groups().Members(1), (std::vector<PortId>{0x0001, 0x0000}));
    list.SetRowChecked(1, false);
    EXPECT_EQ(outputs->Groups().Members(1), (std::vector<PortId>{0x0000}));
    // Another group shows its own (empty) membership.
    QTest::mouseClick(groups, Qt::LeftButton, {}, groups->RowRect(2).center());
    EXPECT_FALSE(list.RowChecked(0));

    // A right click renames in place; Enter keeps the name, Escape drops it.
    QTest::mouseClick(groups, Qt::RightButton, {}, groups->RowRect(1).center());
    ASSERT_TRUE(groups->NameEdit() && groups->NameEdit()->isVisible());
    QTest::keyClicks(groups->NameEdit(), QStringLiteral("Left wing"));
    QTest::keyClick(groups->NameEdit(), Qt::Key_Return);
    EXPECT_EQ(outputs->Groups().Name(1), QStringLiteral("Left wing"));
    groups->StartNameEdit(1);
    QTest::keyClicks(groups->NameEdit(), QStringLiteral("x"));
    QTest::keyClick(groups->NameEdit(), Qt::Key_Escape);
    EXPECT_EQ(outputs->Groups().Name(1), QStringLiteral("Left wing"));

    // The select button selects the first member's screen on the canvas.
    QTest::mouseClick(groups->control(ORX_OutputGroupDlg::kFirstSelectButton + 1), Qt::LeftButton);
    const CCell *selected = canvas()->canvas().model().current();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->m_nPortId, 0x0000);

    // New output reports reset the groups.
    window->Sync().Model().ClearDeviceData();
    EXPECT_TRUE(outputs->Groups().Members(1).empty());
    EXPECT_EQ(outputs->Groups().Name(1), QStringLiteral("outputGroup2"));
    window->Logout();
    EXPECT_FALSE(groups->isVisible());
    EXPECT_TRUE(processorModel.State().matrixLinks.empty()); // nothing went to the processor
}

// The processor's matrix report makes "Matrix Setting" usable; the language
// switches that follow relabel the menu and leave it usable in each language.
TEST_F(OutputWindows, MatrixSettingStaysUsableAcrossLanguageSwitches)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MainMenu &menu = window->Menu();
    ASSERT_TRUE(WaitFor([&] { return !processor.Datagrams().empty(); }));
    CommandFrame::Params reported = CommandFrame::blankParams();
    reported[0] = 4;
    processor.SendTo(sim::BytesOf(CommandFrame::build(RPL_MATRIX_PRESENT, reported)),
                     processor.Datagrams().back().from);
    ASSERT_TRUE(WaitFor([&] { return menu.Item(MainMenu::kMatrixSetting)->isEnabled(); }));

    CMartixSettingDlg *matrix = outputs->MatrixWindow();
    for (const int language : {MainMenu::kLanguageChinese, MainMenu::kLanguageRussian, MainMenu::kLanguageEnglish}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(test::ClickMenuItem(menu.Bar(), menu.Item(language)));
        EXPECT_EQ(menu.Item(MainMenu::kMatrixSetting)->text(), LoadLangString(u"IDS_CONFIG_MATRIXSETTING"));
        ASSERT_TRUE(test::ClickMenuItem(menu.Bar(), menu.Item(MainMenu::kMatrixSetting)));
        ASSERT_TRUE(matrix->isVisible());
        matrix->hide();
    }
}

// The processor answers auto configuration never, twice, out of order or
// with garbage: each time the busy display ends, the operator is told when
// nothing came, and the matrix still works afterwards.
TEST_F(OutputWindows, AutoConfigurationOutlivesAPeerThatAnswersBadly)
{
    ASSERT_TRUE(showWholeWindow());
    window->MenuReplies().OnReplyMatrixPresent(ByteReply{4});
    window->Menu().UpdateItemStates();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kMatrixSetting)));
    CMartixSettingDlg *matrix = outputs->MatrixWindow();
    ASSERT_TRUE(matrix->isVisible());

    const sim::ProcessorSimulator::Responder honest = processor.ResponderFor(CMD_MATRIX_AUTO_CONFIG);
    ASSERT_TRUE(honest);
    const sim::Answer done = sim::BytesOf(CommandFrame::build(RPL_JOB_DONE, CommandFrame::Params{}));
    const auto garbage = [](std::uint16_t id, std::uint8_t seed) {
        CommandFrame::Params p{};
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] = std::uint8_t(seed * 37 + k * 101);
        return sim::BytesOf(CommandFrame::build(id, p));
    };
    const std::map<PortId, int> cabled{{0x0101, 3}, {0x0102, 1}};
    // The simulator sends its answers to one request in order, and the window
    // takes them in order: an idle report sent after them is handled after them.
    const sim::Answer marker = sim::BytesOf(CommandFrame::build(RPL_IDLE, CommandFrame::Params{}));
    auto markersHandled = std::make_shared<int>(0);
    CFXSocket &link = services->link();
    link.UnregisterCallback(RPL_IDLE); // the window ignores idle reports anyway
    ASSERT_TRUE(link.RegisterCallback(
        MakeQueuedCallback(window.get(), [markersHandled](const ReplyRecord &) { ++*markersHandled; }), RPL_IDLE));
    struct Case {
        const char *name;
        sim::ProcessorSimulator::Responder answer;
        bool told;       // "The processor did not answer."
        bool configured; // the honest cabling known afterwards
    };
    const std::vector<Case> cases = {
        {"never", [](const CommandFrame &, const sim::SimState &) { return std::vector<sim::Answer>{}; }, true, false},
        {"twice",
         [&](const CommandFrame &f, const sim::SimState &s) {
             std::vector<sim::Answer> a = honest(f, s);
             const std::vector<sim::Answer> again = honest(f, s);
             a.insert(a.end(), again.begin(), again.end());
             return a;
         },
         false, true},
        {"done before the reports",
         [&](const CommandFrame &f, const sim::SimState &s) {
             std::vector<sim::Answer> a = honest(f, s);
             std::rotate(a.begin(), a.end() - 1, a.end());
             return a;
         },
         false, true},
        {"garbage",
         [&](const CommandFrame &, const sim::SimState &) {
             return std::vector<sim::Answer>{garbage(RPL_MATRIX_SOURCES, 1), garbage(RPL_MATRIX_LINKS, 2),
                                             garbage(RPL_MATRIX_SOURCES, 3), done};
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        processor.SetResponder(CMD_MATRIX_AUTO_CONFIG, c.answer);
        // The guard is short only where nothing comes: where answers come, a
        // loaded machine must not let it run out before they are read.
        window->SetTimerPeriod(COrrin_SlateDlg::kTimerBusyGuard, c.told ? 300 : 60000);
        QTest::mouseClick(matrix->control(CMartixSettingDlg::kButtonAuto), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !window->Busy().IsShown() && services->link().PendingCommands() == 0; }));
        // Every answer to the request, a late second one too, has reached the window.
        const int markers = *markersHandled;
        processor.SendTo(marker, processor.Datagrams().back().from);
        ASSERT_TRUE(WaitFor([&] { return *markersHandled == markers + 1; }));
        EXPECT_FALSE(window->Busy().IsShown());
        const bool told = std::any_of(messages.begin(), messages.end(), [](const MessageRequest &m) {
            return m.text == QStringLiteral("The processor did not answer.");
        });
        EXPECT_EQ(told, c.told);
        if (c.configured)
            EXPECT_EQ(outputs->Routing().InputToOutput(), cabled);
        else
            EXPECT_TRUE(outputs->Routing().InputToOutput().empty());
        EXPECT_LE(outputs->Routing().OutputCount(), kMatrixPortCount);
    }

    // Afterwards the processor answers as it should, and a route reaches it.
    processor.SetResponder(CMD_MATRIX_AUTO_CONFIG, honest);
    QTest::mouseClick(matrix->control(CMartixSettingDlg::kButtonAuto), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return outputs->Routing().InputToOutput() == cabled && !window->Busy().IsShown(); }));
    auto *layers = qobject_cast<CLayerDlg *>(window->WorkArea()->Panel(kPanelLayerList));
    _LAYER_INFO layer = *services->layers().FindLayer(4);
    layer.onOff = 1;
    layer.source = 0x0101;
    services->layers().ApplyLayer(&layer);
    layers->list().selectRow(4);
    TypeInto(matrix->control(CMartixSettingDlg::kEditOutputCount), QStringLiteral("4"));
    QTest::mouseClick(matrix->InputButton(9), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return processorModel.State().matrixLinks.count(3) == 1; }));
    EXPECT_EQ(processorModel.State().matrixLinks.at(3), 9);
}

} // namespace
