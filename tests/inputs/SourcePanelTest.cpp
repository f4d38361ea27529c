// The sources panel beside a layer list and canvas that talk to a simulated
// processor: tiles from the port reports, the real drag of a tile onto the
// canvas, clicks, marks, pages, matrix input buttons, renaming, the panel's
// language, and previews switched on and off against a board table.
#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/PortName.h"
#include "inputs/CShowSignalDlg.h"
#include "inputs/InputPreviewCommand.h"
#include "layers/LayerPanelFixture.h"
#include "platform/H264Decoder.h"
#include "workarea/WorkAreaTypes.h"
#include "workarea/preview/PreviewReceiver.h"

#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace slate;
using namespace slate::test;

namespace {

// Adds the sources panel to the layer-panel fixture. It shares that fixture's input table, layer
// list and link, so frames sent from tiles reach the same simulated processor as layer commands.
struct SourcePanelTest : LayerPanelTest {
    std::unique_ptr<CShowSignalDlg> sources;
    // Holds the text of each message box the panel asks for. The asker answers Ok without showing
    // anything, so tests read what would have been shown.
    std::vector<QString> sourceMessages;

    void SetUp() override
    {
        LayerPanelTest::SetUp();
        sources = std::make_unique<CShowSignalDlg>(inputs);
        sources->SetLayerList(layerList.get());
        sources->SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); });
        sources->SetMessageAsker([this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            sourceMessages.push_back(text);
            return QMessageBox::Ok;
        });
        // Without a layer the quarter is dropped. So a drop marks the input's whole tile (tile 2
        // for 0x6000), while selecting the opened layer marks the tile of its area (tile 5).
        QObject::connect(layerList.get(), &LayerList::sourceMarkRequested, sources.get(),
                         [this](PortId source, int quarter, bool withLayer) {
                             sources->HighlightSource(source, withLayer ? std::optional(quarter) : std::nullopt);
                         });
        // The tile rectangles the tests click and drag are laid out in this size.
        // BadReportsReachNoFurtherThanTheTables later narrows the panel to 1000.
        sources->setGeometry(0, 0, 1366, CShowSignalDlg::kPanelHeight);
        // In the layer-setting view a drag or click acts on layers. The scenes view only moves the
        // mark, and the input view ignores presses, as AReleaseWithinFivePixelsIsAClick checks.
        sources->SetViewMode(kViewLayerSetting);
        sources->show();
        // Builds the tiles before any test runs, so every test starts from the fixture's four
        // inputs.
        ReportInputs();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        sources.reset();
        LayerPanelTest::TearDown();
    }

    // The port records of the fixture's table, as the host hands them on.
    void ReportInputs()
    {
        // Rebuilds the tiles once for each port record, in table order. This is the only path by
        // which tiles appear here.
        for (const _INPUT_INFO &input : inputs.entries())
            sources->RebuildSourceTiles(*input.port);
    }

    // The hit rectangle takes presses and drags; the name rectangle beside it takes the
    // double-click that renames.
    QPoint TileCentre(int tile) const { return sources->TileRects(tile).hit.toQRect().center(); }
    QPoint NameCentre(int tile) const { return sources->TileRects(tile).name.toQRect().center(); }

    // The 8-pixel move carries the press past the click threshold, so the release counts as a
    // drop. The target is given globally and mapped back into the panel, because the canvas lies
    // outside it.
    void Drag(int tile, QPoint globalTarget)
    {
        QWidget *w = sources.get();
        QTest::mousePress(w, Qt::LeftButton, {}, TileCentre(tile));
        QTest::mouseMove(w, TileCentre(tile) + QPoint(8, 8));
        QTest::mouseMove(w, w->mapFromGlobal(globalTarget));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(globalTarget));
    }

    // Reads only the frames received so far and does not wait. Call it after the frames are known
    // to have arrived, or inside WaitFor.
    std::vector<CommandFrame> FramesOf(std::uint16_t id) const
    {
        std::vector<CommandFrame> out;
        for (const CommandFrame &f : processor.Frames())
            if (f.id() == id)
                out.push_back(f);
        return out;
    }
};

// Tiles 0 and 1 are 0x1000 and 0x1801, tile 2 is the four-area input whole and tiles 3 to 6 are
// its areas. Tiles 7 and 8 belong to the two-area input, the last being its second half: 1 + 1 + 5
// + 2 = 9.
TEST_F(SourcePanelTest, TheReportBuildsTilesAndDefaultNames)
{
    // 0x1000, 0x1801, a four-area and a two-area input.
    ASSERT_EQ(sources->TileCount(), 9);
    EXPECT_EQ(sources->Tiles()[2].kind, kTileFourAreaWhole);
    EXPECT_EQ(sources->Tiles()[8].kind, kTileSecondHalf);
    EXPECT_EQ(sources->PageCount(), 1);
    // The report gives an unnamed port the default name that GetInputPortName derives for it.
    EXPECT_EQ(inputs.at(1)->port->name, GetInputPortName(0x1801, inputs));
    EXPECT_TRUE(sources->PageButton(1)->isVisible());
    EXPECT_FALSE(sources->PageButton(2)->isVisible());
    EXPECT_TRUE(sources->PageButton(0)->isVisible());
    EXPECT_FALSE(sources->PageButton(0)->isEnabled()) << "until the processor reports a matrix";

    // A reset empties the panel; the next report builds it again.
    sources->ClearSourceLists();
    EXPECT_EQ(sources->TileCount(), 0);
    ReportInputs();
    EXPECT_EQ(sources->TileCount(), 9);
}

TEST_F(SourcePanelTest, ATileDraggedOntoTheCanvasOpensALayer)
{
    // A one-cell input opens with area4k 0. The mark follows through sourceMarkRequested.
    Drag(1, OnCanvas({300, 200}));
    const _LAYER_INFO &opened = *table.FindLayer(0);
    ASSERT_TRUE(opened.isOpen());
    EXPECT_EQ(opened.sourcePort(), 0x1801);
    EXPECT_EQ(opened.area4k, 0);
    ExpectInStep(1);
    EXPECT_EQ(sources->MarkedTile(), 1) << "the layer list marks the source it opened";

    // Area C of the four-area input, with a tile marked this time.
    sources->HighlightSource(0x1000, std::nullopt);
    Drag(5, OnCanvas({500, 300}));
    const _LAYER_INFO &area = *table.FindLayer(1);
    ASSERT_TRUE(area.isOpen());
    EXPECT_EQ(area.sourcePort(), 0x6000);
    EXPECT_EQ(area.area4k, 3);
    ExpectInStep(1);
    EXPECT_EQ(sources->MarkedTile(), 5);
}

TEST_F(SourcePanelTest, AReleaseWithinFivePixelsIsAClick)
{
    // The layer is opened through the layer list rather than the panel. Selecting it then marks
    // tile 0 through the same mark request.
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 1);
    panel->OnListClick(0);
    ExpectInStep(1);
    EXPECT_EQ(sources->MarkedTile(), 0) << "the selected layer's source is marked";

    // The release is 5 pixels off in both axes, which is still a click. In the layer-setting view
    // a click on tile 8 retargets the selected layer to 0x6800's second half instead of opening a
    // new layer.
    QTest::mousePress(sources.get(), Qt::LeftButton, {}, TileCentre(8));
    QTest::mouseMove(sources.get(), TileCentre(8) + QPoint(5, -5));
    QTest::mouseRelease(sources.get(), Qt::LeftButton, {}, TileCentre(8) + QPoint(5, -5));
    EXPECT_EQ(sources->MarkedTile(), 8);
    EXPECT_EQ(table.FindLayer(0)->sourcePort(), 0x6800);
    EXPECT_EQ(table.FindLayer(0)->area4k, 1) << "the second half";
    ExpectInStep(1);

    // Another view only moves the mark; the input setting view ignores presses.
    sources->SetViewMode(kViewScenesSetting);
    QTest::mouseClick(sources.get(), Qt::LeftButton, {}, TileCentre(1));
    EXPECT_EQ(sources->MarkedTile(), 1);
    sources->SetViewMode(kViewInputSetting);
    // In the input view neither the click nor the drag does anything: the mark stays on 1, layer 1
    // stays closed and no step is expected.
    QTest::mouseClick(sources.get(), Qt::LeftButton, {}, TileCentre(0));
    Drag(0, OnCanvas({600, 100}));
    EXPECT_EQ(sources->MarkedTile(), 1);
    EXPECT_FALSE(table.FindLayer(1)->isOpen());
    ExpectInStep(0);
}

TEST_F(SourcePanelTest, TheLayerListMarksTheTileOfItsSource)
{
    // The drop names quarter 3, but a drop sends the mark without a layer. So tile 2, the whole
    // tile, is marked; only selection reaches area tile 5.
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x6000, OnCanvas(), 3), 1);
    EXPECT_EQ(sources->MarkedTile(), 2) << "opened by a drop: the whole tile";
    panel->OnListClick(0);
    EXPECT_EQ(sources->MarkedTile(), 5) << "selected: the tile of its area";
}

TEST_F(SourcePanelTest, PagesAndTheMatrixInputPage)
{
    // Fifteen one-cell inputs, 0x1800 to 0x180E, need two pages. Tile 14 lands on page 2.
    inputs.FreeInputTable();
    inputs.AllocInputTable(15);
    for (std::uint32_t i = 0; i < 15; ++i)
        inputs.SetInputPortInfo({PortId(0x1800 | i), i, 15, {}});
    ReportInputs();
    ASSERT_EQ(sources->PageCount(), 2);
    EXPECT_TRUE(sources->PageButton(2)->isVisible());

    QTest::mouseClick(sources->PageButton(2), Qt::LeftButton);
    EXPECT_EQ(sources->CurrentPage(), 2);
    // TileAt resolves a point on the current page, so tile 14's rectangle only hits once page 2 is
    // shown.
    EXPECT_EQ(sources->TileAt(TileCentre(14)), 14);
    EXPECT_TRUE(sources->PageButton(2)->GetChecked());
    EXPECT_FALSE(sources->PageButton(1)->GetChecked());

    // Page button 0 is the matrix input page and shows buttons 1 to 144 instead of tiles.
    sources->EnableMatrixInput(true);
    QTest::mouseClick(sources->PageButton(0), Qt::LeftButton);
    EXPECT_EQ(sources->CurrentPage(), 0);
    EXPECT_TRUE(sources->MatrixButton(1)->isVisible());
    EXPECT_TRUE(sources->MatrixButton(144)->isVisible());
    EXPECT_EQ(sources->MatrixButton(144)->text(), QStringLiteral("144"));
    EXPECT_EQ(sources->TileAt(TileCentre(0)), -1) << "no tiles on the matrix input page";

    // The count hides buttons above it. Values are bounded to 0 to 144: 500 reads back as 144 and
    // -3 as 0.
    sources->SetMatrixInputCount(8);
    EXPECT_TRUE(sources->MatrixButton(8)->isVisible());
    EXPECT_FALSE(sources->MatrixButton(9)->isVisible());
    QTest::mouseClick(sources->PageButton(1), Qt::LeftButton);
    EXPECT_FALSE(sources->MatrixButton(1)->isVisible());
    sources->SetMatrixInputCount(500);
    EXPECT_EQ(sources->MatrixInputCount(), 144);
    // Button 144 stays hidden even though the count allows it, because page 1 is showing.
    EXPECT_FALSE(sources->MatrixButton(144)->isVisible()) << "hidden off the matrix input page";
    sources->SetMatrixInputCount(-3);
    EXPECT_EQ(sources->MatrixInputCount(), 0);
}

TEST_F(SourcePanelTest, AMatrixInputButtonStaysCheckedOnlyWhenRouted)
{
    std::vector<std::pair<int, int>> asked;
    bool routes = true;
    SourcePanelPeers peers;
    // The button number reaches the peer zero-based (button 3 asks for index 2), together with the
    // current view. Its return decides whether the button stays checked.
    peers.setMatrixInput = [&](int index, int view) {
        asked.emplace_back(index, view);
        return routes;
    };
    sources->SetPeers(peers);
    sources->EnableMatrixInput(true);
    QTest::mouseClick(sources->PageButton(0), Qt::LeftButton);
    QTest::mouseClick(sources->MatrixButton(3), Qt::LeftButton);
    EXPECT_TRUE(sources->MatrixButton(3)->GetChecked());
    routes = false;
    QTest::mouseClick(sources->MatrixButton(7), Qt::LeftButton);
    EXPECT_FALSE(sources->MatrixButton(7)->GetChecked());
    EXPECT_FALSE(sources->MatrixButton(3)->GetChecked()) << "a failed routing leaves none checked";
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, kViewLayerSetting}, {6, kViewLayerSetting}}));
}

TEST_F(SourcePanelTest, RenamingAnInput)
{
    // The double-click on tile 1's name opens the rename edit. Return commits the text without its
    // tab ("Stage\tleft" becomes "Stageleft") to both the port record and the panel's names.
    QTest::mouseDClick(sources.get(), Qt::LeftButton, {}, NameCentre(1));
    auto *edit = sources->controlAs<CMyEdit>(CShowSignalDlg::kRenameEdit);
    ASSERT_TRUE(edit && edit->isVisible());
    edit->setText(QStringLiteral("Stage\tleft"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(inputs.at(1)->port->name, QStringLiteral("Stageleft"));
    EXPECT_EQ(sources->Names().Name(0x1801), QStringLiteral("Stageleft"));

    // Escape hides the edit and discards "Abandoned", keeping the earlier name.
    QTest::mouseDClick(sources.get(), Qt::LeftButton, {}, NameCentre(1));
    edit->setText(QStringLiteral("Abandoned"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(inputs.at(1)->port->name, QStringLiteral("Stageleft"));
    EXPECT_TRUE(sources->isVisible()) << "Escape does not close the panel";

    // An area tile's name does not rename.
    QTest::mouseDClick(sources.get(), Qt::LeftButton, {}, NameCentre(3));
    EXPECT_FALSE(edit->isVisible());
}

TEST_F(SourcePanelTest, TheTitleInTheOperatorsLanguage)
{
    const std::pair<const char *, const char *> cases[] = {
        {"English", "Source Information"}, {"Chinese", "输入源信息"}, {"Russian", "Источники сигнала"}};
    for (const auto &[language, title] : cases) {
        // InitLanguage switches the language, and ApplyLanguage makes the panel reread its title.
        InitLanguage(QString::fromLatin1(language));
        sources->ApplyLanguage();
        EXPECT_EQ(sources->Title(), QString::fromUtf8(title)) << language;
    }
}

TEST_F(SourcePanelTest, BadReportsReachNoFurtherThanTheTables)
{
    // A board count of 255 with one board reported: the cycle never completes,
    // there are no players, and a preview finds no stream.
    PreviewReceiver receiver(PreviewReceiver::Settings{});
    _BOARD_INFO board;
    board.streamCount = 9;
    // One board reported against a count of 255 leaves the cycle Waiting, so no stream has a
    // player and the toggle neither turns on nor sends.
    board.boardCount = 255;
    EXPECT_EQ(receiver.SetBoardInfo(board, true, QStringLiteral("127.0.0.2"), std::nullopt, {}),
              PreviewReceiver::Cycle::Waiting);
    sources->SetDecodeStreams(&receiver, true);
    EXPECT_EQ(sources->FindFreePreviewStream(), -1);
    sources->TogglePreview(0);
    EXPECT_FALSE(sources->PreviewOn(0));
    EXPECT_TRUE(FramesOf(CMD_SET_INPUT_PREVIEW).empty());
    // Detaches the local receiver before it goes out of scope at the end of the test.
    sources->SetDecodeStreams(nullptr, false);

    // A width of 1000 and inputs without signal records: every tile is drawn
    // inside the panel's own arrays.
    sources->resize(1000, CShowSignalDlg::kPanelHeight);
    QImage picture(sources->size(), QImage::Format_RGB32);
    sources->render(&picture);
    for (int t = 0; t < sources->TileCount(); ++t)
        EXPECT_LT(sources->TileRects(t).icon.right, 1400) << t;
    EXPECT_EQ(inputs.at(0)->signal, std::nullopt);
}

// Three inputs previewed by one board of nine streams, two of them in use.
struct SourcePreviewTest : SourcePanelTest {
    std::unique_ptr<PreviewReceiver> receiver;

    void SetUp() override
    {
        SourcePanelTest::SetUp();
        PreviewReceiver::Settings settings;
        // A real H.264 decoder factory lets the players start; the tests check IsRunning.
        settings.player.decoderFactory = platform::H264DecoderFactory();
        receiver = std::make_unique<PreviewReceiver>(settings);
        _BOARD_INFO board;
        board.streamCount = 9;
        board.boardCount = 1;
        board.portIndex = 3;
        // Nine streams on one board. The list passed below names 0x1000 and 0x1801, and those two
        // come up previewed without a click.
        board.portIds = {0x1000, 0x1801, 0x6000, 0x1F00, 0x1F01, 0x1F02, 0x1F03, 0x1F04, 0x1F05};
        const std::vector<PortId> ports{0x1000, 0x1801};
        // One board out of a count of 1 completes the cycle at once, so decoding starts.
        ASSERT_EQ(receiver->SetBoardInfo(board, true, QStringLiteral("127.0.0.2"), std::nullopt, ports),
                  PreviewReceiver::Cycle::StartDecoding);
        sources->SetDecodeStreams(receiver.get(), true);
    }

    void TearDown() override
    {
        // The panel goes first because it was given this receiver, and the receiver goes before
        // the base fixture tears down the link.
        sources.reset();
        receiver.reset();
        SourcePanelTest::TearDown();
    }

    void PressToggle(int tile)
    {
        // The toggle box is derived from the tile's label rectangle, the same box ShownBox
        // captures.
        QTest::mouseClick(sources.get(), Qt::LeftButton, {},
                          PreviewToggleBox(sources->TileRects(tile).label).toQRect().center());
    }

    // The tile's toggle box as the panel shows it once the repaints asked for are done.
    QImage ShownBox(int tile)
    {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
        // Grabs the window's pixels from the screen rather than rendering afresh. This shows what
        // was actually painted, including a box that was never repainted.
        const QImage shown = sources->windowHandle()->screen()->grabWindow(sources->winId()).toImage();
        return shown.copy(PreviewToggleBox(sources->TileRects(tile).label).toQRect());
    }
};

TEST_F(SourcePreviewTest, StreamsTheProcessorReportedShowWithoutAClick)
{
    // With previews on, the page uses the preview layout; closing previews returns it to the
    // picture layout.
    EXPECT_EQ(sources->TilesPerPage(), kPreviewTilesPerPage);
    EXPECT_EQ(sources->CurrentPage(), 1);
    EXPECT_TRUE(sources->PreviewOn(0));
    EXPECT_TRUE(sources->PreviewOn(1));
    EXPECT_FALSE(sources->PreviewOn(2));
    EXPECT_TRUE(receiver->player(0)->IsRunning());
    EXPECT_TRUE(sources->PreviewWindow(0)->isVisible());
    EXPECT_TRUE(FramesOf(CMD_SET_INPUT_PREVIEW).empty()) << "nothing is sent for streams already bound";
}

TEST_F(SourcePreviewTest, OnBindsAFreeStreamAndTellsTheBoardOffSendsNothing)
{
    PressToggle(2); // the four-area input
    ASSERT_TRUE(sources->PreviewOn(2));
    const int stream = sources->PreviewStream(2);
    // Streams 0 and 1 are taken, so 2 is the first free one.
    EXPECT_EQ(stream, 2);
    // The four area tiles (3 to 6) follow their whole tile on and off.
    for (int area = 3; area <= 6; ++area)
        EXPECT_TRUE(sources->PreviewOn(area)) << "area tile " << area;
    EXPECT_EQ(receiver->FindPreviewStream(0x6000), stream);
    EXPECT_TRUE(receiver->player(stream)->IsRunning());
    // Frames reach the processor asynchronously over the link, so this waits for exactly one
    // preview frame.
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return FramesOf(CMD_SET_INPUT_PREVIEW).size() == 1; }, 10s));
    const std::vector<CommandFrame> frames = FramesOf(CMD_SET_INPUT_PREVIEW);
    const auto sent = frames[0].params();
    const auto expected = InputPreviewParams(receiver->boards().boards()[0]);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), expected.begin()));

    PressToggle(2);
    EXPECT_FALSE(sources->PreviewOn(2));
    EXPECT_FALSE(sources->PreviewOn(4));
    EXPECT_FALSE(sources->PreviewWindow(2));
    EXPECT_FALSE(receiver->player(stream)->IsRunning());
    EXPECT_EQ(receiver->FindPreviewStream(0x6000), -1);
    // Events are processed between the two counter reads, so any frame queued by switching off
    // would have been accepted.
    const auto acknowledged = link->QueueCounters().acceptedCommands;
    QApplication::processEvents();
    EXPECT_EQ(link->QueueCounters().acceptedCommands, acknowledged) << "switching off sends nothing";
}

// A preview on whose input has lost its stream (a later report gave the
// stream to no input): a click switches it off, nothing more, and its box
// shows it off.
TEST_F(SourcePreviewTest, APreviewWhoseStreamWentGoesOffAndItsBoxShowsIt)
{
    ASSERT_TRUE(sources->PreviewOn(0));
    const QImage shownOn = ShownBox(0);
    // Takes stream 0 from its input while the panel still shows the preview on.
    receiver->boards().BindPreviewStream(0, kNoPort);
    PressToggle(0);
    EXPECT_FALSE(sources->PreviewOn(0));
    const QImage shown = ShownBox(0);
    // A forced repaint must not change the box, so the click itself must have redrawn it. It must
    // also differ from the box captured while the preview was on.
    sources->repaint();
    EXPECT_TRUE(shown == ShownBox(0)) << "the box still shows the preview on";
    EXPECT_FALSE(shown == shownOn);
    EXPECT_TRUE(FramesOf(CMD_SET_INPUT_PREVIEW).empty());
}

TEST_F(SourcePreviewTest, NoFreeStreamLeavesTheTileOff)
{
    // Binds streams 2 to 8 to other ports, leaving none free for the four-area input.
    for (int s = 2; s < 9; ++s)
        receiver->boards().BindPreviewStream(s, PortId(0x1F00 + s));
    PressToggle(2);
    EXPECT_FALSE(sources->PreviewOn(2));
    EXPECT_EQ(sourceMessages, std::vector<QString>{QStringLiteral("Exceeded The Maximum Number Of Previews")});
    EXPECT_TRUE(FramesOf(CMD_SET_INPUT_PREVIEW).empty());
}

TEST_F(SourcePreviewTest, ClosingThePreviewsLeavesNoWindowAndTheLayoutOfPictures)
{
    // Detaching the receiver switches every preview off, removes the preview windows and returns
    // to the picture layout.
    sources->SetDecodeStreams(nullptr, false);
    EXPECT_FALSE(sources->PreviewOn(0));
    EXPECT_FALSE(sources->PreviewWindow(0));
    EXPECT_EQ(sources->TilesPerPage(), kPictureTilesPerPage);
    EXPECT_EQ(sources->FindFreePreviewStream(), -1) << "no boards without players";
}

} // namespace
