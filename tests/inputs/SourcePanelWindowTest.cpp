// The sources panel in the running program's main window, linked to a
// simulated processor with the rich state and two preview boards: the
// operator opens it from the navigation bar, its tiles come with the
// read-back, a tile dragged onto a screen opens a layer the processor then
// holds, and a tile's live preview shows the simulated board's pictures and
// stops without leaving a thread.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "inputs/CIPInfoDlg.h"
#include "inputs/CIPSIGNALINFODlg.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputPanelsHolder.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/LayerTable.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectSession.h"
#include "sim/procsim/SimReplies.h"
#include "sim/procsim/SimPreviewBoard.h"
#include "sim/procsim/SimPreviewClip.h"
#include "support/Eventually.h"
#include "support/OperatorClicks.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/CaptionlessPanelFrame.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"
#include "workarea/preview/PaintedPreviewSink.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <optional>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;
using slate::test::ClickAsOperator;

namespace {

constexpr PortId kPreviewedInput = 0x1801; // stream 0 of the first board, as reported
constexpr PortId kSwitchedInput = 0x1800;

struct SourcePanelWindow : LinkedWindowFixture {
    std::unique_ptr<sim::SimPreviewBoard> board;
    int threadsBefore = 0;

    void SetUp() override
    {
        ShellFixture::SetUp();
        threadsBefore = test::ThreadCount();
        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        // Two boards of one pair at 127.0.0.237 (port index 3 + 234).
        sim::SimBoardStreams first{3, 0, {}}, second{4, 0, {}};
        first.streams[0] = kPreviewedInput;
        state->previewBoards = {first, second};

        sim::SimPreviewBoard::Settings b;
        b.port = 0;
        b.streams = {0, 1};
        b.frameInterval = 10ms;
        board = std::make_unique<sim::SimPreviewBoard>(b, sim::SimPreviewClip::Make(30, 5, 10, 352, 240, 48));
        ASSERT_TRUE(board->Start());

        StartLinkedWindow(*state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        WorkAreaPreview::Config preview;
        preview.boardPort = board->port();
        preview.sink = std::make_shared<PaintedPreviewSink>();
        window->WorkArea()->Preview().Configure(preview);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }

    void TearDown() override
    {
        LinkedWindowFixture::TearDown();
        board.reset();
    }

    CShowSignalDlg *Panel() const { return qobject_cast<CShowSignalDlg *>(window->WorkArea()->Panel(kPanelSources)); }
    int TileOf(PortId input) const
    {
        for (int t = 0; t < Panel()->TileCount(); ++t)
            if (services->inputs().at(Panel()->Tiles()[std::size_t(t)].input)->port->id == input)
                return t;
        return -1;
    }
    QPoint TileCentre(int tile) const { return Panel()->TileRects(tile).hit.toQRect().center(); }

    void ReadBack()
    {
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    }

    // An output of this type shows two layers at once and refuses a third:
    // the rich state's layers leave the screen below (y from 1080) free for
    // a drop.
    void FreeTheLowerScreen()
    {
        sim::ProcessorState state = processorModel.State();
        for (sim::SimLayer &l : state.layers) {
            if (l.top + l.height > 1080) {
                l.top = std::min(l.top, 600);
                l.height = 1080 - l.top;
            }
        }
        processorModel.SetState(state);
    }

    // The operator's drag of a tile to a global point, through the panel's
    // window; the cursor it showed there.
    Qt::CursorShape DragTile(int tile, QPoint global)
    {
        QWidget *top = Panel()->window();
        QWindow *handle = top->windowHandle();
        if (!handle)
            return Qt::BlankCursor;
        const QPoint start = Panel()->mapTo(top, TileCentre(tile));
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        QTest::mouseMove(handle, start + QPoint(10, 10));
        QTest::mouseMove(handle, top->mapFromGlobal(global));
        const Qt::CursorShape shown = Panel()->cursor().shape();
        QTest::mouseRelease(handle, Qt::LeftButton, {}, top->mapFromGlobal(global));
        return shown;
    }

    // A point of the panel's window away from its edges, caption, tiles and
    // buttons.
    std::optional<QPoint> EmptySpot() const
    {
        CShowSignalDlg *panel = Panel();
        for (int y = kPanelCaptionHeight + 10; y < panel->height() - 10; y += 4)
            for (int x = 10; x < panel->width() - 10; x += 4) {
                const QPoint p(x, y);
                bool taken = panel->childAt(p) != nullptr;
                for (int t = 0; t < panel->TileCount() && !taken; ++t) {
                    const SourceTileRects &r = panel->TileRects(t);
                    taken = r.hit.toQRect().adjusted(-2, -2, 2, 2).contains(p)
                            || r.label.toQRect().adjusted(-2, -2, 2, 2).contains(p);
                }
                if (!taken)
                    return panel->mapTo(panel->window(), p);
            }
        return std::nullopt;
    }

    // The panel opened after the read-back, once the boards' preview runs
    // (its first pair).
    void OpenWithPreviewRunning()
    {
        ASSERT_NO_FATAL_FAILURE(ReadBack());
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        WorkAreaPreview &preview = window->WorkArea()->Preview();
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview.receiver().runningPairs() == 1; }, 10000));
    }

    CPictureCtrl &Canvas() const { return window->WorkArea()->PaintDlg()->canvas(); }
    // The centre, on the screen, of the canvas's last screen cell: where a
    // drop opens a layer. None when the canvas shows no screen.
    std::optional<QPoint> ScreenCentre() const
    {
        const CCell *screen = nullptr;
        for (const auto &cell : Canvas().model().items())
            if (cell->isScreen())
                screen = cell.get();
        if (!screen)
            return std::nullopt;
        return Canvas().mapToGlobal(screen->m_rcCanvas.normalized().toQRect().center());
    }

    // The operator's click on the navigation bar's sources button.
    void OpenPanel()
    {
        CGdipButton *button = window->NavigationBar()->Button(kPanelSources);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(Panel()->isVisible());
    }
};

TEST_F(SourcePanelWindow, TilesAfterReadBackAndADragOntoAScreenOpensALayer)
{
    ASSERT_TRUE(Panel());
    EXPECT_EQ(Panel()->TileCount(), 0);
    FreeTheLowerScreen();
    ReadBack();
    ASSERT_FALSE(HasFatalFailure());
    OpenPanel();
    ASSERT_FALSE(HasFatalFailure());
    // Eight inputs: six with one tile, a two-area input (two) and a four-area input (five).
    EXPECT_EQ(Panel()->TileCount(), 13);
    EXPECT_TRUE(Panel()->PreviewMode()) << "the boards decode: eight tiles a page";
    EXPECT_EQ(Panel()->PageCount(), 2);

    CPictureCtrl &canvas = Canvas();
    const std::optional<QPoint> onScreen = ScreenCentre();
    ASSERT_TRUE(onScreen);
    const QPoint target = *onScreen;
    const int tile = TileOf(0x1002);
    ASSERT_GE(tile, 0);
    CShowSignalDlg *panel = Panel();
    QTest::mousePress(panel, Qt::LeftButton, {}, TileCentre(tile));
    QTest::mouseMove(panel, TileCentre(tile) + QPoint(10, 10));
    QTest::mouseMove(panel, panel->mapFromGlobal(target));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(target));

    // The rich state's first closed slot is 39.
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().layers[39].on == 1; }, 10000));
    EXPECT_EQ(processorModel.State().layers[39].source, 0x1002);
    EXPECT_TRUE(canvas.model().FindLayer(39));
    EXPECT_EQ(Panel()->MarkedTile(), tile);
}

// A panel left narrower than a row of 14 picture tiles (a smaller screen):
// each tile keeps a place of its own on one page, its labels over nobody
// else's, and the operator reaches every tile through the page buttons.
TEST_F(SourcePanelWindow, OnANarrowPanelEveryTileHasAPlaceOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    WorkAreaPreview &preview = window->WorkArea()->Preview();
    preview.StopAllDecode();
    CShowSignalDlg *panel = Panel();
    ASSERT_FALSE(panel->PreviewMode());
    ASSERT_EQ(panel->TileCount(), 13);

    // Twelve tiles fit in 1200 pixels; the thirteenth used to land on the first.
    panel->resize(1200, panel->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() == 1200; }, 5000));
    std::vector<int> pagesOf(std::size_t(panel->TileCount()), 0);
    for (int page = 1; page <= panel->PageCount(); ++page) {
        ASSERT_TRUE(ClickAsOperator(panel->PageButton(page)));
        ASSERT_EQ(panel->CurrentPage(), page);
        std::vector<int> shown;
        for (int t = 0; t < panel->TileCount(); ++t)
            if (panel->TileAt(TileCentre(t)) == t) {
                shown.push_back(t);
                ++pagesOf[std::size_t(t)];
            }
        for (std::size_t a = 0; a < shown.size(); ++a) {
            const SourceTileRects &ra = panel->TileRects(shown[a]);
            EXPECT_LE(ra.icon.right, panel->width()) << "tile " << shown[a];
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const SourceTileRects &rb = panel->TileRects(shown[b]);
                EXPECT_FALSE(ra.label.toQRect().intersects(rb.label.toQRect())
                             || ra.name.toQRect().intersects(rb.name.toQRect()))
                    << "tiles " << shown[a] << " and " << shown[b] << " on page " << page;
            }
        }
    }
    for (std::size_t t = 0; t < pagesOf.size(); ++t)
        EXPECT_EQ(pagesOf[t], 1) << "tile " << t;
}

// A source dragged over the shown Ethernet input panel gets that panel's
// cursor (the arrow); where that panel is not shown, the others' answer stays.
TEST_F(SourcePanelWindow, ADragOverTheShownEthernetPanelTakesItsCursor)
{
    ReadBack();
    ASSERT_FALSE(HasFatalFailure());
    OpenPanel();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *ethernet = window->WorkArea()->Panel(kPanelNetworkInputs);
    ASSERT_TRUE(ethernet);
    // Moved far from the canvas once open (it opens in its place over the
    // work area): there the canvas says no.
    const QPoint away(4000, 4000);
    ethernet->show();
    ethernet->move(away - QPoint(50, 50));
    CShowSignalDlg *panel = Panel();
    const QPoint start = TileCentre(0);
    QTest::mousePress(panel, Qt::LeftButton, {}, start);
    QTest::mouseMove(panel, start + QPoint(10, 10));
    QTest::mouseMove(panel, panel->mapFromGlobal(away));
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
    ethernet->hide();
    QTest::mouseMove(panel, panel->mapFromGlobal(away + QPoint(1, 1)));
    EXPECT_EQ(panel->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFromGlobal(away + QPoint(1, 1)));
}

// A source dropped where the shown Ethernet input panel covers a screen of
// the canvas: the panel's cursor said no drop, and no layer opens hidden
// behind it. Once the panel is closed, the same drop opens the layer.
TEST_F(SourcePanelWindow, ADropOnTheShownEthernetPanelOpensNoLayerBeneathIt)
{
    FreeTheLowerScreen();
    ReadBack();
    ASSERT_FALSE(HasFatalFailure());
    OpenPanel();
    ASSERT_FALSE(HasFatalFailure());
    CPictureCtrl &canvas = Canvas();
    const std::optional<QPoint> onScreen = ScreenCentre();
    ASSERT_TRUE(onScreen);
    const QPoint target = *onScreen;
    QWidget *ethernet = window->WorkArea()->Panel(kPanelNetworkInputs);
    ASSERT_TRUE(ethernet);
    ethernet->show();
    ethernet->move(target - QPoint(ethernet->width() / 2, ethernet->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ethernet->frameGeometry().contains(target); }, 5000));
    const int tile = TileOf(0x1002);
    ASSERT_GE(tile, 0);

    const std::size_t before = processor.Frames().size();
    EXPECT_EQ(DragTile(tile, target), Qt::ArrowCursor);
    // Nothing went: a marker frame sent now is the next one the processor gets.
    services->link().SendCommand(CMD_GET_DEVICE_INFO, CommandFrame::blankParams());
    std::vector<CommandFrame> sent;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sent = processor.Frames();
            return std::any_of(sent.begin() + std::ptrdiff_t(before), sent.end(),
                               [](const CommandFrame &f) { return f.id() == CMD_GET_DEVICE_INFO; });
        },
        5000));
    for (std::size_t i = before; i < sent.size(); ++i)
        EXPECT_NE(sent[i].id(), CMD_SET_LAYER_WINDOW) << "frame " << i;
    EXPECT_FALSE(canvas.model().FindLayer(39));
    EXPECT_FALSE(services->layers().FindLayer(39)->isOpen());
    EXPECT_EQ(processorModel.State().layers[39].on, 0);

    ethernet->hide();
    DragTile(tile, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().layers[39].on == 1; }, 10000));
    EXPECT_TRUE(canvas.model().FindLayer(39));
}

// A source dropped where another window of the program lies over a screen of
// the canvas (the navigation bar, a captionless work-area panel) shows no
// drop and opens no layer hidden behind that window; on the bare canvas the
// same drop opens the layer.
TEST_F(SourcePanelWindow, ADropOnAnotherWindowOverTheCanvasOpensNoLayerBeneathIt)
{
    FreeTheLowerScreen();
    ReadBack();
    ASSERT_FALSE(HasFatalFailure());
    OpenPanel();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<QPoint> onScreen = ScreenCentre();
    ASSERT_TRUE(onScreen);
    const QPoint target = *onScreen;
    CNavigationDlg *bar = window->NavigationBar();
    bar->show(); // as after the main window's first paint
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    ASSERT_TRUE(ClickAsOperator(bar->Button(kPanelOutputInfo)));
    QWidget *outputInfo = window->WorkArea()->Panel(kPanelOutputInfo);
    ASSERT_TRUE(outputInfo && outputInfo->isVisible());
    const int tile = TileOf(0x1002);
    ASSERT_GE(tile, 0);

    struct Case {
        const char *name;
        QWidget *over;
    };
    for (const Case &c : {Case{"the navigation bar", bar}, Case{"the output information panel", outputInfo}}) {
        SCOPED_TRACE(c.name);
        const QPoint home = c.over->pos();
        c.over->move(target - QPoint(c.over->width() / 2, c.over->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.over->frameGeometry().contains(target); }, 5000));

        const std::size_t before = processor.Frames().size();
        EXPECT_EQ(DragTile(tile, target), Qt::ForbiddenCursor);
        ASSERT_TRUE(SentFramesArrived());
        const std::vector<CommandFrame> sent = processor.Frames();
        for (std::size_t i = before; i < sent.size(); ++i)
            EXPECT_NE(sent[i].id(), CMD_SET_LAYER_WINDOW) << "frame " << i;
        EXPECT_FALSE(Canvas().model().FindLayer(39));
        EXPECT_FALSE(services->layers().FindLayer(39)->isOpen());
        EXPECT_EQ(processorModel.State().layers[39].on, 0);

        c.over->move(home);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.over->frameGeometry().contains(target); }, 5000));
    }

    EXPECT_EQ(DragTile(tile, target), Qt::ArrowCursor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().layers[39].on == 1; }, 10000));
    EXPECT_TRUE(Canvas().model().FindLayer(39));
}

// The drag picture, a window of the panel's own, is on show.
bool DragPictureShown(const CShowSignalDlg &panel)
{
    const auto labels = panel.findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(), [](const QLabel *l) { return l->isWindow() && l->isVisible(); });
}

// A save whose progress window (modal) shows while the operator presses a
// tile or drags it over a screen: the release never reaches the panel, and
// the press ends there as a cancel. No drag picture stays, the mouse moved on
// with no button drags nothing, no layer opens; the next drag drops as ever.
TEST_F(SourcePanelWindow, APressCutByASavesProgressWindowEndsAsACancel)
{
    FreeTheLowerScreen();
    ReadBack();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    OpenPanel();
    ASSERT_FALSE(HasFatalFailure());
    CPictureCtrl &canvas = Canvas();
    const std::optional<QPoint> onScreen = ScreenCentre();
    ASSERT_TRUE(onScreen);
    const QPoint target = *onScreen;
    const int tile = TileOf(0x1002);
    ASSERT_GE(tile, 0);
    CShowSignalDlg *panel = Panel();
    QWidget *top = panel->window();
    QWindow *handle = top->windowHandle();
    ASSERT_TRUE(handle);
    const QPoint start = panel->mapTo(top, TileCentre(tile));
    const QPoint over = top->mapFromGlobal(target);
    const std::optional<QPoint> empty = EmptySpot();
    ASSERT_TRUE(empty);

    const std::size_t before = processor.Frames().size();
    struct Case {
        const char *name;
        bool dragged;
    } cases[] = {{"pressed", false}, {"dragged over a screen", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        if (c.dragged) {
            QTest::mouseMove(handle, start + QPoint(10, 10));
            QTest::mouseMove(handle, over);
            ASSERT_TRUE(DragPictureShown(*panel));
        }
        window->Busy().SetShowDelay(0ms);
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        projects->Session().SaveProjectWithProgress(path(QStringLiteral("cut.pro")), true);
        ASSERT_TRUE(window->Busy().IsShown());
        QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
        ASSERT_TRUE(window->Busy().IsShown()) << "the release came after the save";
        EXPECT_FALSE(DragPictureShown(*panel));
        ASSERT_TRUE(saved.wait(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 5000));

        // The operator goes on: the mouse moves with no button, then a
        // press away from any tile is dragged over the screen.
        QTest::mouseMove(handle, over + QPoint(1, 1));
        EXPECT_FALSE(DragPictureShown(*panel));
        QTest::mousePress(handle, Qt::LeftButton, {}, *empty);
        QTest::mouseMove(handle, *empty + QPoint(10, 10));
        QTest::mouseMove(handle, over);
        EXPECT_FALSE(DragPictureShown(*panel)) << "a press on no tile drags none";
        QTest::mouseRelease(handle, Qt::LeftButton, {}, over);
    }
    ASSERT_TRUE(SentFramesArrived());
    const std::vector<CommandFrame> sent = processor.Frames();
    for (std::size_t i = before; i < sent.size(); ++i)
        EXPECT_NE(sent[i].id(), CMD_SET_LAYER_WINDOW) << "frame " << i;
    EXPECT_FALSE(canvas.model().FindLayer(39));
    EXPECT_EQ(processorModel.State().layers[39].on, 0);

    DragTile(tile, target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().layers[39].on == 1; }, 10000));
    EXPECT_TRUE(canvas.model().FindLayer(39));
}

TEST_F(SourcePanelWindow, ATilesPreviewShowsTheBoardsPicturesAndStopsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    WorkAreaPreview &preview = window->WorkArea()->Preview();
    CShowSignalDlg *panel = Panel();
    ASSERT_TRUE(panel->PreviewMode());
    EXPECT_TRUE(panel->PreviewOn(TileOf(kPreviewedInput))) << "the reported stream shows without a click";

    const int tile = TileOf(kSwitchedInput);
    ASSERT_GE(tile, 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, PreviewToggleBox(panel->TileRects(tile).label).toQRect().center());
    ASSERT_TRUE(panel->PreviewOn(tile));
    EXPECT_EQ(panel->PreviewStream(tile), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.InputPreviewCommands() == 1; }, 10000));
    EXPECT_EQ(processorModel.State().previewBoards[0].streams[1], kSwitchedInput);

    // Changing pictures from the board in the tile's window.
    const CellVideoSink &sink = *panel->PreviewWindow(tile)->sink();
    QImage first;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(first = PaintedPreviewSink::Snapshot(sink)).isNull(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return PaintedPreviewSink::Snapshot(sink) != first; }, 10000));

    // Off: the player stops, nothing is sent.
    PreviewPlayer *player = preview.receiver().player(1);
    QTest::mouseClick(panel, Qt::LeftButton, {}, PreviewToggleBox(panel->TileRects(tile).label).toQRect().center());
    EXPECT_FALSE(panel->PreviewOn(tile));
    EXPECT_FALSE(player->IsRunning());
    EXPECT_EQ(processorModel.InputPreviewCommands(), 1);

    // Decoding stops: the panel's previews close, every preview thread ends.
    preview.StopAllDecode();
    EXPECT_FALSE(panel->PreviewMode());
    EXPECT_FALSE(panel->PreviewWindow(TileOf(kPreviewedInput)));
    for (int p = 0; p < preview.receiver().playerCount(); ++p)
        EXPECT_FALSE(preview.receiver().player(p)->IsRunning()) << "player " << p;
    EXPECT_EQ(preview.receiver().runningPairs(), 0);
}

// A tile's toggle box as the panel's window shows it, once the repaints
// asked for are done: the window's pixels as its backing store holds them.
QImage ShownToggleBox(CShowSignalDlg &panel, int tile)
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
    QWidget *top = panel.window();
    const QImage shown = top->windowHandle()->screen()->grabWindow(top->winId()).toImage();
    return shown.copy(PreviewToggleBox(panel.TileRects(tile).label).toQRect().translated(panel.mapTo(top, QPoint())));
}

// A tile's preview goes on and off as often as the operator clicks its box,
// two clicks close together (the second comes as a double click) included:
// each time on tells the board (0x0151) and starts the player, each time off
// stops it and sends nothing, and the box always shows the preview's state.
TEST_F(SourcePanelWindow, ATilesPreviewGoesOnAndOffAsOftenAsItsBoxIsClicked)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    WorkAreaPreview &preview = window->WorkArea()->Preview();
    CShowSignalDlg *panel = Panel();
    const int tile = TileOf(kSwitchedInput);
    ASSERT_GE(tile, 0);
    ASSERT_FALSE(panel->PreviewOn(tile));
    const QPoint box = PreviewToggleBox(panel->TileRects(tile).label).toQRect().center();
    PreviewPlayer *player = preview.receiver().player(1); // the first free stream
    struct Step {
        const char *clicks;
        bool quick;
        bool on;
        int told; // 0x0151 sent so far
    };
    const Step steps[] = {
        {"on", false, true, 1},
        {"off", false, false, 1},
        {"on again", false, true, 2},
        {"off again", false, false, 2},
        {"on a third time", false, true, 3},
        {"off and on at once", true, true, 4},
        {"off", false, false, 4},
        {"on and off at once", true, false, 5},
    };
    std::optional<QImage> shownOn, shownOff;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.clicks);
        ASSERT_TRUE(step.quick ? test::DoubleClickAsOperator(panel, box) : ClickAsOperator(panel, box));
        EXPECT_EQ(panel->PreviewOn(tile), step.on);
        EXPECT_EQ(player->IsRunning(), step.on);
        EXPECT_TRUE(QTest::qWaitFor([&] { return processorModel.InputPreviewCommands() == step.told; }, 10000))
            << processorModel.InputPreviewCommands() << " sent";
        const QImage shown = ShownToggleBox(*panel, tile);
        panel->repaint();
        EXPECT_TRUE(shown == ShownToggleBox(*panel, tile)) << "the box shows the state before the click";
        (step.on ? shownOn : shownOff) = shown;
    }
    ASSERT_TRUE(shownOn && shownOff);
    EXPECT_NE(*shownOn, *shownOff);
    EXPECT_EQ(processorModel.State().previewBoards[0].streams[1], kSwitchedInput);
}

// The panel is made, at the width it is built with, when decoding starts
// after the read-back, and placed at the work area's width when the operator
// opens it. A preview started before then fills its tile as placed, the
// whole picture across the whole tile, and so after any later resize.
TEST_F(SourcePanelWindow, APreviewStartedBeforeThePanelWasPlacedFillsItsTile)
{
    window->resize(1200, window->height()); // a work area narrower than eight full tiles
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    CShowSignalDlg *panel = Panel();
    const int tile = TileOf(kPreviewedInput);
    ASSERT_TRUE(panel->PreviewOn(tile));
    PreviewPlayer *player = window->WorkArea()->Preview().receiver().player(panel->PreviewStream(tile));
    ASSERT_TRUE(player);
    const auto fillsItsTile = [&] {
        const QSize tileSize = panel->TileRects(tile).icon.toQRect().size();
        EXPECT_EQ(panel->PreviewWindow(tile)->size(), tileSize);
        // Pictures drawn after the panel took its size.
        const int drawn = player->counts().picturesDrawn;
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->counts().picturesDrawn >= drawn + 2; }, 10000));
        const QImage shown = PaintedPreviewSink::Snapshot(*panel->PreviewWindow(tile)->sink());
        EXPECT_EQ(shown.size(), tileSize);
        // The crop shows the picture's flat part across the tile: no black
        // where the picture stopped short.
        for (const int x : {0, shown.width() / 2, shown.width() - 1})
            EXPECT_NE(shown.pixel(x, shown.height() - 2), qRgb(0, 0, 0)) << "column " << x << " of " << shown.width();
    };
    {
        SCOPED_TRACE("placed");
        fillsItsTile();
    }
    for (const int width : {1366, 900}) {
        SCOPED_TRACE(testing::Message() << "resized to " << width);
        panel->resize(width, panel->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() == width; }, 5000));
        fillsItsTile();
    }
}

// Live previews on a panel of the width a screen leaves it, down to a narrow
// one: each tile's picture lies inside the panel and covers no other tile's
// name, label or toggle box, and each toggle box, clicked as the operator
// clicks, switches its own tile's preview on and off and selects no tile
// under it.
TEST_F(SourcePanelWindow, EachPreviewTilesPictureNameAndToggleStayInItsOwnTile)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    CShowSignalDlg *panel = Panel();
    ASSERT_TRUE(panel->PreviewMode());

    for (const int width : {1366, 1280, 1200, 900}) {
        SCOPED_TRACE(testing::Message() << "panel " << width << " wide");
        panel->resize(width, panel->height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->width() == width; }, 5000));
        for (int page = 1; page <= panel->PageCount(); ++page) {
            ASSERT_TRUE(ClickAsOperator(panel->PageButton(page)));
            ASSERT_EQ(panel->CurrentPage(), page);
            const int first = (page - 1) * kPreviewTilesPerPage;
            const int end = std::min(first + kPreviewTilesPerPage, panel->TileCount());
            for (int t = first; t < end; ++t) {
                const SourceTileRects &r = panel->TileRects(t);
                const QRect picture = panel->PreviewWindow(t) ? panel->PreviewWindow(t)->geometry() : r.icon.toQRect();
                EXPECT_EQ(picture, r.icon.toQRect()) << "tile " << t;
                EXPECT_TRUE(panel->rect().contains(picture)) << "tile " << t;
                for (int other = first; other < end; ++other) {
                    if (other == t)
                        continue;
                    const SourceTileRects &o = panel->TileRects(other);
                    EXPECT_FALSE(picture.intersects(o.name.toQRect()) || picture.intersects(o.label.toQRect())
                                 || picture.intersects(PreviewToggleBox(o.label).toQRect())
                                 || picture.intersects(o.icon.toQRect()))
                        << "tile " << t << "'s picture over tile " << other;
                }
            }
            for (int t = first; t < end; ++t) {
                // Whole tiles whose preview is off: each goes on and off again.
                if (!IsWholeTile(panel->Tiles()[std::size_t(t)].kind) || panel->PreviewOn(t))
                    continue;
                const QPoint box = PreviewToggleBox(panel->TileRects(t).label).toQRect().center();
                const bool was = panel->PreviewOn(t);
                const int marked = panel->MarkedTile();
                ASSERT_TRUE(ClickAsOperator(panel, box));
                EXPECT_EQ(panel->PreviewOn(t), !was) << "tile " << t;
                EXPECT_EQ(panel->MarkedTile(), marked) << "the toggle box of tile " << t << " selected a tile";
                ASSERT_TRUE(ClickAsOperator(panel, box));
                EXPECT_EQ(panel->PreviewOn(t), was) << "tile " << t;
            }
        }
    }
}

// The part of the picture a tile's live preview shows, as its sink has it.
VideoRect ShownPart(const CShowSignalDlg &panel, int tile)
{
    const CellVideoSink &sink = *panel.PreviewWindow(tile)->sink();
    std::lock_guard lock(sink.mutex());
    return sink.source;
}

// The crop switched and changed in the signal panel, and a four-area
// input's area window moved there: the tiles' live previews show the new
// part at once, without the preview toggled.
TEST_F(SourcePanelWindow, ACropChangedInTheSignalPanelReachesTheTilesPreview)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithPreviewRunning());
    CShowSignalDlg *panel = Panel();
    const int cropped = TileOf(kPreviewedInput); // 1280 x 720, crop (10, 20, 1000, 600) on
    ASSERT_TRUE(panel->PreviewOn(cropped));
    EXPECT_EQ(ShownPart(*panel, cropped), (VideoRect{2, 6, 275, 200}));

    // The four-area input's preview on (page 2), its area tiles with it.
    const int fourK = TileOf(0x6007);
    ASSERT_GE(fourK, 8);
    ASSERT_TRUE(ClickAsOperator(panel->PageButton(2)));
    ASSERT_TRUE(ClickAsOperator(panel, PreviewToggleBox(panel->TileRects(fourK).label).toQRect().center()));
    ASSERT_TRUE(panel->PreviewOn(fourK + 2));
    EXPECT_EQ(ShownPart(*panel, fourK + 2), (VideoRect{176, 0, 176, 120})) << "area B";

    // The input list, a click on each input's cell, the signal panel's edits.
    CNavigationDlg *bar = window->NavigationBar();
    ASSERT_TRUE(bar);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    ASSERT_TRUE(ClickAsOperator(bar->Button(kPanelInputInfo)));
    auto *list = qobject_cast<CIPInfoDlg *>(window->WorkArea()->Panel(kPanelInputInfo));
    ASSERT_TRUE(list && QTest::qWaitForWindowExposed(list));
    CIPSIGNALINFODlg *signal = list->SignalDlg();
    const auto openCell = [&](PortId input, int kind) {
        const auto cells = list->List().Cells();
        const int index = services->inputs().FindInputIndex(input);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].input == index && cells[i].kind == kind)
                return ClickAsOperator(list, list->CellClientRect(int(i)).center()) &&
                       QTest::qWaitFor([&] { return signal->isVisible() && signal->Editor().ShownPortId() == input; },
                                       2000) &&
                       QTest::qWaitForWindowExposed(signal);
        return false;
    };
    const auto type = [&](int edit, const QString &text) {
        auto *field = signal->controlAs<QLineEdit>(edit);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };

    ASSERT_TRUE(openCell(kPreviewedInput, kCellWhole));
    ASSERT_TRUE(ClickAsOperator(signal->control(CIPSIGNALINFODlg::kButtonCropOff)));
    EXPECT_EQ(ShownPart(*panel, cropped), (VideoRect{0, 0, 352, 240})) << "crop off: the whole picture";
    ASSERT_TRUE(ClickAsOperator(signal->control(CIPSIGNALINFODlg::kButtonCropOn)));
    EXPECT_EQ(ShownPart(*panel, cropped), (VideoRect{2, 6, 275, 200})) << "crop on again";
    type(CIPSIGNALINFODlg::kEditCropLeft, QStringLiteral("100"));
    // 100 x (1 / 1280 x 352) = 27.5: the left edge 27, the width 275.
    EXPECT_EQ(ShownPart(*panel, cropped), (VideoRect{27, 6, 275, 200}));

    ASSERT_TRUE(openCell(0x6007, kCellAreaA + 1));
    type(CIPSIGNALINFODlg::kEditCropTop, QStringLiteral("100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().inputs[7].areas[1].top == 100; }, 5000));
    // Area B at (1920, 100) of 3840 x 2160: 100 x (1 / 2160 x 240) = 11.1.
    EXPECT_EQ(ShownPart(*panel, fourK + 2), (VideoRect{176, 11, 176, 120}));
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

// Without preview boards nothing builds the panel before the operator
// opens it: the read-back and the matrix's presence, reported while it was
// never opened, show then, and the inputs were named all the same.
struct SourcePanelUnopened : LinkedWindowFixture {};

TEST_F(SourcePanelUnopened, ReportsBeforeTheFirstOpeningShowWhenItOpens)
{
    std::string error;
    auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
    ASSERT_TRUE(state) << error;
    state->matrixCabling.clear();
    StartLinkedWindow(*state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
    ASSERT_FALSE(HasFatalFailure());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    COPInfoDlg *host = window->WorkArea();
    ASSERT_TRUE(UploadDataToItsEnd());
    ASSERT_EQ(host->ViewMode(), kViewLayerSetting);
    processor.SendTo(sim::BytesOf(CommandFrame::build(RPL_MATRIX_PRESENT, CommandFrame::Params{4})),
                     processor.Datagrams().back().from);
    ASSERT_TRUE(QTest::qWaitFor([&] { return InputPanelsOf(*host).Sources().MatrixInputAvailable(); }, 5000));
    ASSERT_EQ(host->BuiltPanel(kPanelSources), nullptr);
    for (const _INPUT_INFO &input : services->inputs().entries())
        EXPECT_FALSE(input.port->name.isEmpty()) << std::hex << input.port->id;

    CNavigationDlg *bar = window->NavigationBar();
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    ASSERT_TRUE(ClickAsOperator(bar->Button(kPanelSources)));
    auto *panel = qobject_cast<CShowSignalDlg *>(host->BuiltPanel(kPanelSources));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // Eight inputs: six with one tile, a two-area input (two) and a four-area input (five).
    EXPECT_EQ(panel->TileCount(), 13);
    EXPECT_EQ(panel->Names().size(), services->inputs().entries().size());
    EXPECT_TRUE(panel->PageButton(0)->isEnabled()) << "Matrix Input";
    EXPECT_EQ(window->RepliesRefusedOffThread(), 0);
}

} // namespace
