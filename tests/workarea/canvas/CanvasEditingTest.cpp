/*
 * These tests drive the canvas window fixture through mouse drags, wheel turns, key presses,
 * context menus and direct dialog calls, then check both the canvas items and the layer and output
 * records behind them. Most cases run at zoom 5, where a canvas coordinate is the output
 * coordinate divided by 5: output 1000, 500, 1920 x 1080 becomes canvas 200, 100 to 584, 316. The
 * fixture's layers object records each layer update sent in `sent`. `commands` collects device
 * commands. `asked` collects message-box texts, and `answer` sets the reply the next box gets.
 * `cursor` is the point a paste uses.
 */
#include "CanvasWindowFixture.h"
#include "device/protocol/CommandIds.h"
#include "workarea/ScreenProjectSections.h"

#include "device/files/Profile.h"

#include <QTemporaryDir>

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>

using namespace slate;
using namespace slate::test;

namespace {

// Zoom 5: output 1000, 500, 1920 x 1080 is canvas 200, 100, 584, 316.
TEST_F(CanvasWindowTest, DraggingALayerChangesItsRecordByTheZoom)
{
    // A drag of 20, 10 canvas pixels becomes 100, 50 output pixels, so HS goes from 1000 to 1100
    // and VS from 500 to 550. The size is unchanged, and the release sends exactly one update.
    OpenLayer(3, 1000, 500, 1920, 1080);
    EXPECT_EQ(canvas().model().FindLayer(3)->m_rcCanvas, (EdgeRect{200, 100, 584, 316}));
    Drag({300, 200}, {320, 210});
    const _LAYER_INFO &l = layers.layers[3];
    EXPECT_EQ(l.HS, 1100);
    EXPECT_EQ(l.VS, 550);
    EXPECT_EQ(l.HACTIVE, 1920);
    EXPECT_EQ(l.VACTIVE, 1080);
    EXPECT_EQ(l.lastLeft, 1000); // the window before the move
    ASSERT_EQ(layers.sent.size(), 1u);
    EXPECT_EQ(layers.sent[0].HS, 1100);
    EXPECT_EQ(layers.selected, 3);
    EXPECT_EQ(dlg.ContextCell(), CellKey::Layer(3));
}

TEST_F(CanvasWindowTest, ResizingByEachHandle)
{
    // Each grab point sits one pixel inside an edge of canvas 200, 100, 584, 316, and the dragged
    // edge lands on the cursor's canvas coordinate times 5. For example, left 201 moved to 181
    // gives 905, not 1000 - 100 = 900, and right 583 moved to 603 gives 3015, while the opposite
    // edges keep 1000 and 2920.
    struct Case {
        const char *name;
        QPoint grab, to;
        EdgeRect output;
    } cases[] = {
        {"left", {201, 200}, {181, 200}, {905, 500, 2920, 1580}},
        {"top", {400, 101}, {400, 81}, {1000, 405, 2920, 1580}},
        {"right", {583, 200}, {603, 200}, {1000, 500, 3015, 1580}},
        {"bottom", {400, 315}, {400, 335}, {1000, 500, 2920, 1675}},
        {"top-left", {201, 101}, {181, 81}, {905, 405, 2920, 1580}},
        {"bottom-left", {201, 315}, {181, 335}, {905, 500, 2920, 1675}},
        {"top-right", {583, 101}, {603, 81}, {1000, 405, 3015, 1580}},
        {"bottom-right", {583, 315}, {603, 335}, {1000, 500, 3015, 1675}},
    };
    // Layer 3 is reopened at the same window for every case, so each case starts from the same
    // rectangle rather than from the previous case's result.
    for (const auto &c : cases) {
        OpenLayer(3, 1000, 500, 1920, 1080);
        Drag(c.grab, c.to);
        const _LAYER_INFO &l = layers.layers[3];
        EXPECT_EQ(EdgeRect::fromSize(l.HS, l.VS, l.HACTIVE, l.VACTIVE), c.output) << c.name;
    }
}

// The band from 150, 150 to 550, 350 encloses both canvas rectangles, which puts the editor in
// group mode. A 10-pixel drag of one layer then moves both layers by 50 and sends one update per
// layer.
TEST_F(CanvasWindowTest, BandSelectThenMoveBoth)
{
    OpenLayer(0, 1000, 1000, 500, 500); // canvas 200, 200, 300, 300
    OpenLayer(1, 2000, 1000, 500, 500); // 400, 200, 500, 300
    Drag({150, 150}, {550, 350});
    EXPECT_TRUE(canvas().editor().groupMode());
    Drag({250, 250}, {260, 250});
    EXPECT_EQ(layers.layers[0].HS, 1050);
    EXPECT_EQ(layers.layers[1].HS, 2050);
    EXPECT_EQ(layers.sent.size(), 2u);
}

TEST_F(CanvasWindowTest, LockStopsLayerEditingAndLeavesScreensMovable)
{
    AddScreen(0, 5000, 3000); // canvas 1000, 600
    OpenLayer(2, 1000, 500, 1920, 1080);
    // With layers locked, neither the body drag nor the right-handle drag changes layer 2 or sends
    // anything. The screen at canvas 1000, 600 still moves: 20 pixels adds 100 to mosaicLeft.
    dlg.SetLayersLocked(true);
    EXPECT_TRUE(dlg.LayerPreview());
    Drag({300, 200}, {350, 250});
    Drag({583, 200}, {650, 200});
    EXPECT_EQ(layers.layers[2].HS, 1000);
    EXPECT_EQ(layers.layers[2].HACTIVE, 1920);
    EXPECT_TRUE(layers.sent.empty());
    Drag({1100, 700}, {1120, 700});
    EXPECT_EQ(outputs.FindOutputByPortId(0x0200)->screen->mosaicLeft, 5100);
    // New layers take the lock too; unlocking frees them all.
    EXPECT_TRUE(OpenLayer(4, 0, 0, 100, 100)->m_bPreviewMode);
    dlg.SetLayersLocked(false);
    // After unlocking, a 50-pixel drag moves layer 2 from 1000 to 1250.
    Drag({300, 200}, {350, 200});
    EXPECT_EQ(layers.layers[2].HS, 1250);
}

TEST_F(CanvasWindowTest, CopyAndPasteAScreenThenDeleteIt)
{
    dlg.SetViewMode(CPaintDlg::kViewOutputs);
    AddScreen(0, 1000, 1000); // canvas 200, 200, 584, 416
    // The click at 300, 300 falls inside screen 0x0200's canvas rectangle, which makes that screen
    // the context cell that Ctrl+C copies.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, {300, 300});
    QApplication::processEvents();
    EXPECT_EQ(dlg.ContextCell(), CellKey::Screen(0x0200));
    QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
    cursor = {700, 100};
    // The paste lands at cursor times 5: 700, 100 becomes 3500, 500. It takes the next output
    // port, 0x0201, and the name Screen-2.
    QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
    const _OUTPUT_INFO *second = outputs.FindOutputByPortId(0x0201);
    ASSERT_TRUE(second && second->screen);
    EXPECT_EQ(second->screen->mosaicLeft, 3500);
    EXPECT_EQ(second->screen->mosaicTop, 500);
    EXPECT_EQ(second->screen->name, "Screen-2");
    EXPECT_NE(canvas().model().FindScreen(0x0201), nullptr);

    // Delete the original, twice; then paste the deleted copy: nothing.
    QTest::keyClick(&dlg, Qt::Key_Delete);
    EXPECT_FALSE(outputs.FindOutputByPortId(0x0200)->screen);
    EXPECT_EQ(canvas().model().FindScreen(0x0200), nullptr);
    // The second Delete finds no screen to remove. The paste that follows, of the now deleted
    // copy, fills neither the old port nor 0x0202.
    QTest::keyClick(&dlg, Qt::Key_Delete);
    QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(outputs.FindOutputByPortId(0x0200)->screen);
    EXPECT_FALSE(outputs.FindOutputByPortId(0x0202)->screen);
    EXPECT_TRUE(commands.empty()); // screens are never sent from here
}

TEST_F(CanvasWindowTest, LayoutTypeOnePlacesAndPastesAtOneZoom)
{
    dlg.SetViewMode(CPaintDlg::kViewOutputs);
    // In layout mode 1 the factor is 20 rather than 5: output 2000, 1000 sits at canvas 100, 50,
    // and a paste at cursor 200 becomes mosaicLeft 4000. Placing and pasting agree on that factor.
    dlg.SetLayoutMode(1);
    const CCell *cell = AddScreen(0, 2000, 1000);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->m_rcCanvas.left, 100);
    EXPECT_EQ(cell->m_rcCanvas.top, 50);
    cursor = {200, 100};
    dlg.PasteScreen(*outputs.FindOutputByPortId(0x0200)->screen, 2);
    const _OUTPUT_INFO *pasted = outputs.FindOutputByPortId(0x0201);
    ASSERT_TRUE(pasted && pasted->screen);
    EXPECT_EQ(pasted->screen->mosaicLeft, 4000);
    EXPECT_EQ(canvas().model().FindScreen(0x0201)->m_rcCanvas.left, 200);
}

TEST_F(CanvasWindowTest, AFourAreaLayersPreviewTakesItsStoredAreaNotALetterOfItsLabel)
{
    CCell *whole = OpenLayer(0, 0, 0, 1920, 1080, 0x6007);
    ASSERT_TRUE(whole);
    // The whole-input layer's label ends in letters. Its preview must still ask for quarter 0 and
    // keep m_nQuarter at 0, while the area layer asks for its stored quarter 3.
    whole->m_strLabel = QStringLiteral("Layer-1 : Src.:8-HDMI4K ");
    CCell *areaC = OpenLayer(1, 0, 1080, 1920, 1080, 0x6007);
    layers.layers[1].area4k = 3;
    areaC->m_nQuarter = 3;
    QSignalSpy asked(&canvas(), &CPictureCtrl::sourceRectRequested);
    canvas().ShowSourcePreview(0x6007, true);
    ASSERT_EQ(asked.size(), 2);
    // The test does not fix the order of the two requests, so the quarters, taken from the second
    // signal argument, are sorted before comparing.
    std::vector<int> quarters{asked[0][1].toInt(), asked[1][1].toInt()};
    std::sort(quarters.begin(), quarters.end());
    EXPECT_EQ(quarters, (std::vector<int>{0, 3}));
    EXPECT_EQ(whole->m_nQuarter, 0);
    canvas().ShowSourcePreview(0x6007, false);
}

TEST_F(CanvasWindowTest, PasteAScreenWhenEveryPortIsUsed)
{
    dlg.SetViewMode(CPaintDlg::kViewOutputs);
    // Screens on ports 0x0200 to 0x0203 use every port. The paste therefore only shows the
    // port-in-use message and adds no fifth item.
    for (int i = 0; i < 4; ++i)
        AddScreen(i, 2000 * i + 500, 500);
    dlg.PasteScreen(*outputs.FindOutputByPortId(0x0200)->screen, 5);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "The Output Port Been Used,Please Select Another Port!");
    EXPECT_EQ(canvas().model().items().size(), 4u);
}

TEST_F(CanvasWindowTest, DeletingALayerTwiceAndAMessageForADeletedLayer)
{
    OpenLayer(5, 1000, 500, 1920, 1080);
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, {300, 200});
    QApplication::processEvents();
    QTest::keyClick(&dlg, Qt::Key_Delete);
    EXPECT_EQ(canvas().model().FindLayer(5), nullptr);
    EXPECT_FALSE(layers.layers[5].isOpen());
    ASSERT_EQ(layers.sent.size(), 1u);
    // With layer 5 already gone, a second Delete sends nothing more.
    QTest::keyClick(&dlg, Qt::Key_Delete);
    EXPECT_EQ(layers.sent.size(), 1u);

    // A move whose report is still queued when the layer goes.
    OpenLayer(6, 1000, 500, 1920, 1080);
    QTest::mousePress(&canvas(), Qt::LeftButton, {}, {300, 200});
    QTest::mouseMove(&canvas(), {320, 200});
    QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, {320, 200});
    // The release queues the move report. Removing the item and closing the record before
    // processEvents must make that report send nothing and leave HS at 1000.
    canvas().model().RemoveCell(CellKey::Layer(6));
    layers.layers[6].onOff = 0;
    const auto sentBefore = layers.sent.size();
    QApplication::processEvents();
    EXPECT_EQ(layers.sent.size(), sentBefore);
    EXPECT_EQ(layers.layers[6].HS, 1000);
}

TEST_F(CanvasWindowTest, PasteALayerAfterItsCopyWasDeleted)
{
    OpenLayer(1, 1000, 500, 1920, 1080);
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, {300, 200});
    QApplication::processEvents();
    QTest::keyClick(&dlg, Qt::Key_C, Qt::ControlModifier);
    cursor = {40, 60};
    // The pasted copy takes record 0 at cursor times 5, which is 200, 300, and keeps the copied
    // width of 1920.
    QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
    const _LAYER_INFO &copy = layers.layers[0];
    EXPECT_TRUE(copy.isOpen());
    EXPECT_EQ(copy.HS, 200);
    EXPECT_EQ(copy.VS, 300);
    EXPECT_EQ(copy.HACTIVE, 1920);
    ASSERT_NE(canvas().model().FindLayer(0), nullptr);
    dlg.DeleteAllLayers();
    // Deleting all layers issues a single CMD_DATA_EXCHANGE command. The paste after it finds its
    // source deleted and creates no item.
    EXPECT_EQ(commands, (std::vector<std::uint16_t>{CMD_DATA_EXCHANGE}));
    QTest::keyClick(&dlg, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(canvas().model().items().empty());
}

TEST_F(CanvasWindowTest, CtrlWheelZoomsAndScrollsToTheFirstItem)
{
    OpenLayer(0, 10000, 5000, 1920, 1080);
    // One Ctrl+wheel notch down raises the zoom from 5 to 5.5. The layer at output 10000, 5000
    // then sits at canvas 1818, 909, rounded from 1818.2 and 909.1, and the view scrolls to it.
    // Two notches up bring the zoom to 4.5, where 10000 / 4.5 rounds to 2222.
    Wheel({300, 300}, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dlg.ZoomUniform(), 5.5);
    const CCell *layer = canvas().model().FindLayer(0);
    EXPECT_EQ(layer->m_rcCanvas.left, 1818); // 10000 / 5.5, rounded
    EXPECT_EQ(dlg.ScrollX(), 1818);
    EXPECT_EQ(dlg.ScrollY(), 909);
    Wheel({300, 300}, 120, Qt::ControlModifier);
    Wheel({300, 300}, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(dlg.ZoomUniform(), 4.5);
    EXPECT_EQ(layer->m_rcCanvas.left, 2222);
    EXPECT_EQ(layers.layers[0].HS, 10000); // records keep their values
}

TEST_F(CanvasWindowTest, WheelScrollsTenLinesPerWheelLine)
{
    dlg.SetWheelScrollLines(3);
    // Three wheel lines per notch at 10 pixels per line scroll 30 pixels. The scroll bar and the
    // canvas's offset inside the dialog must both follow.
    Wheel({300, 300}, -120, {});
    EXPECT_EQ(dlg.ScrollY(), 30);
    EXPECT_EQ(dlg.bar(Qt::Vertical)->value(), 30);
    EXPECT_EQ(canvas().mapTo(&dlg, QPoint(0, 0)).y(), -30);
    Wheel({300, 300}, 60, {});
    EXPECT_EQ(dlg.ScrollY(), 20); // half a notch with three lines: 60 x 3 / 120 = 1 -> 10 pixels
    Wheel({300, 300}, 120, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.ScrollY(), 0);
}

TEST_F(CanvasWindowTest, ContextMenusByViewMode)
{
    // The map is keyed by each action's data id, so a lookup of a command the menu lacks would add
    // a false entry rather than fail.
    auto states = [](QMenu *menu) {
        std::map<int, bool> enabled;
        for (QAction *a : menu->actions())
            enabled[a->data().toInt()] = a->isEnabled();
        return enabled;
    };
    // 3000, 3000 hits no item. The layer view's menu has nine actions: Copy and Delete Layer are
    // disabled, while Paste and Delete All Layers stay enabled.
    std::unique_ptr<QMenu> empty(dlg.BuildContextMenu({3000, 3000}));
    ASSERT_TRUE(empty);
    auto e = states(empty.get());
    EXPECT_EQ(e.size(), 9u);
    EXPECT_FALSE(e[CPaintDlg::kCmdCopy]);
    EXPECT_TRUE(e[CPaintDlg::kCmdPaste]);
    EXPECT_TRUE(e[CPaintDlg::kCmdDeleteAllLayers]);
    EXPECT_FALSE(e[CPaintDlg::kCmdDeleteLayer]);

    OpenLayer(7, 1000, 500, 1920, 1080);
    // A right-click on layer 7 enables every action and also selects that layer.
    std::unique_ptr<QMenu> onLayer(dlg.BuildContextMenu({300, 200}));
    for (const auto &[id, on] : states(onLayer.get()))
        EXPECT_TRUE(on) << id;
    EXPECT_EQ(layers.selected, 7);

    dlg.SetViewMode(CPaintDlg::kViewOutputs);
    // The outputs view has six actions. With no screen under the point, Screen Property and Delete
    // Screen are disabled. The scenes view builds no menu at all.
    std::unique_ptr<QMenu> screens(dlg.BuildContextMenu({3000, 3000}));
    auto s = states(screens.get());
    EXPECT_EQ(s.size(), 6u);
    EXPECT_FALSE(s[CPaintDlg::kCmdScreenProperty]);
    EXPECT_FALSE(s[CPaintDlg::kCmdDeleteScreen]);
    EXPECT_TRUE(s[CPaintDlg::kCmdNewScreen]);

    dlg.SetViewMode(CPaintDlg::kViewScenes);
    EXPECT_EQ(dlg.BuildContextMenu({300, 200}), nullptr);
}

TEST_F(CanvasWindowTest, DeleteAllScreensAnsweredCancelChangesNothing)
{
    AddScreen(0, 500, 500);
    OpenLayer(1, 1000, 500, 1920, 1080);
    dlg.SetDeleteScreensTexts("All Layers Will Be Cleared When All Screens Deleted !", "Tips");
    // Answering Cancel leaves the screen and the layer in place. Answering Ok removes both items,
    // clears the output's screen and closes the layer record.
    answer = QMessageBox::Cancel;
    dlg.OnCommand(CPaintDlg::kCmdDeleteAllScreens);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(canvas().model().items().size(), 2u);
    answer = QMessageBox::Ok;
    dlg.OnCommand(CPaintDlg::kCmdDeleteAllScreens);
    EXPECT_TRUE(canvas().model().items().empty());
    EXPECT_FALSE(outputs.FindOutputByPortId(0x0200)->screen);
    EXPECT_FALSE(layers.layers[1].isOpen());
}

TEST_F(CanvasWindowTest, HeldArrowMovesPerRepeatAndSendsOnceOnRelease)
{
    OpenLayer(2, 100, 100, 400, 300);
    layers.SelectLayer(2);
    QTest::keyPress(&dlg, Qt::Key_Right);
    // The press plus four auto-repeat presses move the layer one pixel each, so 100 becomes 105.
    // Nothing is sent until the release, which sends once.
    for (int i = 0; i < 4; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&dlg, &repeat);
    }
    EXPECT_EQ(layers.layers[2].HS, 105);
    EXPECT_TRUE(layers.sent.empty());
    QTest::keyRelease(&dlg, Qt::Key_Right);
    ASSERT_EQ(layers.sent.size(), 1u);
    EXPECT_EQ(layers.sent[0].HS, 105);
    // Left never goes below 0; layout type 1 ignores the arrows.
    layers.layers[2].HS = 0;
    // Left at HS 0 stays at 0. In layout mode 1, Down leaves VS at 100.
    QTest::keyClick(&dlg, Qt::Key_Left);
    EXPECT_EQ(layers.layers[2].HS, 0);
    dlg.SetLayoutMode(1);
    QTest::keyClick(&dlg, Qt::Key_Down);
    EXPECT_EQ(layers.layers[2].VS, 100);
}

TEST_F(CanvasWindowTest, ALayerOverTheLimitBlinksUntilMoved)
{
    // Screen 0 is type 0, whose limit is two overlapping layers, so the third layer at canvas 60,
    // 60 to 160, 160 exceeds it.
    AddScreen(0, 0, 0); // type 0: two layers
    dlg.RefreshScreenViews(true); // the layer view: screens as frames, layers on top
    OpenLayer(0, 100, 100, 500, 500);
    OpenLayer(1, 200, 200, 500, 500);
    EXPECT_FALSE(canvas().IsOverlapLimitExceeded());
    OpenLayer(2, 300, 300, 500, 500); // canvas 60, 60, 160, 160
    EXPECT_TRUE(canvas().IsOverlapLimitExceeded());

    canvas().StartBlink(2);
    auto redAt = [](const QImage &image, QPoint p) { return image.pixelColor(p) == QColor(Qt::red); };
    const QImage first = canvas().grab(QRect(0, 0, 300, 300)).toImage();
    const QImage second = canvas().grab(QRect(0, 0, 300, 300)).toImage();
    // The point 60, 110 lies on layer 2's left edge. Two grabs in a row must differ there, showing
    // that each paint toggles the red blink.
    EXPECT_NE(redAt(first, {60, 110}), redAt(second, {60, 110}));
    EXPECT_TRUE(canvas().BlinkTimerActive());

    // Layer 0 ends at 120 and layer 1 at 140, so 150, 150 grabs only layer 2. Moving it stops the
    // blink, and the next paint stops its timer.
    Drag({150, 150}, {170, 150}); // only layer 2 is there
    EXPECT_FALSE(canvas().blink().active());
    canvas().grab(QRect(0, 0, 10, 10));
    EXPECT_FALSE(canvas().BlinkTimerActive());
}

TEST_F(CanvasWindowTest, DroppedLayerTakesTheSplitAreaOrThePoint)
{
    CCell *screen = AddScreen(0, 1000, 1000, 1920, 1080); // canvas 200, 200, 584, 416
    screen->m_nSplitType = 3;
    _LAYER_INFO layer = layers.layers[9];
    layer.source = 0x6001; // a four-area input
    layer.area4k = 2;
    // Dropped inside the screen of split type 3, the layer takes a split area: HS 1000, width 960,
    // and a label ending in B for area 2.
    ASSERT_TRUE(dlg.PlaceLayerAt(layer, {250, 250}));
    EXPECT_EQ(layers.layers[9].HS, 1000);
    EXPECT_EQ(layers.layers[9].HACTIVE, 960);
    EXPECT_TRUE(canvas().model().FindLayer(9)->m_strLabel.endsWith(" B"));
    layer.id = 10;
    // Dropped at 1000, 20, outside any screen, the layer goes to that point times 5, which is
    // 5000, 100, and keeps its width of 1920. Layout mode 1 refuses the drop.
    ASSERT_TRUE(dlg.PlaceLayerAt(layer, {1000, 20}));
    EXPECT_EQ(layers.layers[10].HS, 5000);
    EXPECT_EQ(layers.layers[10].VS, 100);
    EXPECT_EQ(layers.layers[10].HACTIVE, 1920);
    dlg.SetLayoutMode(1);
    EXPECT_FALSE(dlg.PlaceLayerAt(layer, {1000, 20}));
}

TEST_F(CanvasWindowTest, SplitTypeOfTwoSelectedScreensIsWrittenAtOnce)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("p.pro");
    AddScreen(0, 500, 500)->setSelected(true);
    AddScreen(1, 3000, 500)->setSelected(true);
    AddScreen(2, 6000, 500);
    // In the program the write is queued behind the project saves.
    dlg.SetSplitTypeWriter([](const QString &file, std::vector<PortId> ports, int type) {
        EXPECT_TRUE(WriteSplitTypes(file, ports, type));
    });
    dlg.SetSplitType(3, project);
    // The sections are the ports in decimal: 0x0200 is 512 and 0x0201 is 513. Only the two
    // selected screens get WNDSPLITTYPE 3. The unselected 514 has no key at all, so the default is
    // read back.
    EXPECT_EQ(ReadProfileString(project, u"512", u"WNDSPLITTYPE"), "3");
    EXPECT_EQ(ReadProfileString(project, u"513", u"WNDSPLITTYPE"), "3");
    EXPECT_EQ(ReadProfileString(project, u"514", u"WNDSPLITTYPE", "none"), "none");
    EXPECT_EQ(canvas().model().FindScreen(0x0201)->m_nSplitType, 3);
    EXPECT_EQ(canvas().model().FindScreen(0x0202)->m_nSplitType, 0);
}

} // namespace

// A load restores the layer windows while the items wait for its end (the
// preview stop reopens them): each item then shows what opening its window
// directly shows, at odd offsets, sizes and zooms, and every record ends
// marked opened, its previous window its window.
TEST_F(CanvasWindowTest, LayerItemsMadeAtALoadsEndAreThoseOfWindowsOpenedDirectly)
{
    struct Window {
        int id, x, y, w, h;
    };
    // Odd offsets and sizes, including a 3 x 2 window and id 431, exercise rounding at each zoom.
    const Window windows[] = {
        {0, 1923, 7, 641, 539}, {1, 0, 1, 1921, 1081}, {5, 3841, 1079, 3, 2}, {431, 9999, 4443, 777, 333},
    };
    for (const double zoom : {5.0, 3.5, 7.25}) {
        SCOPED_TRACE(zoom);
        dlg.SetZoom(dlg.ZoomDifferent(), zoom);
        struct Shown {
            EdgeRect canvas, output;
            ZoomRemainders remainders;
            QString label;
        };
        std::vector<Shown> opened;
        for (const Window &w : windows) {
            const CCell *cell = OpenLayer(w.id, w.x, w.y, w.w, w.h);
            opened.push_back({cell->m_rcCanvas, cell->m_rcOutput, cell->m_remainders, cell->m_strLabel});
        }

        std::vector<_LAYER_INFO> records;
        for (const Window &w : windows) {
            _LAYER_INFO record = layers.layers[std::size_t(w.id)];
            // Zeroing the last-window fields lets the check at the end prove that the restore
            // writes them back from each window.
            record.lastLeft = record.lastTop = record.lastRight = record.lastBottom = 0;
            records.push_back(record);
        }
        dlg.DeleteAllScreens();
        AddScreen(0, 1, 3, 1921, 1079);
        // The deferral makes the restore create no items (layer 0 is still absent). Items appear
        // only after the reopen and the end of the deferral.
        dlg.DeferLayerWindows();
        dlg.RestoreLayerWindows(records);
        EXPECT_EQ(canvas().model().FindLayer(0), nullptr);
        dlg.ReopenLayerWindows();
        dlg.EndLayerWindowDeferral();

        for (std::size_t i = 0; i < std::size(windows); ++i) {
            const Window &w = windows[i];
            const CCell *made = canvas().model().FindLayer(w.id);
            ASSERT_TRUE(made);
            EXPECT_EQ(made->m_rcCanvas, opened[i].canvas) << w.id;
            EXPECT_EQ(made->m_rcOutput, opened[i].output) << w.id;
            EXPECT_EQ(made->m_remainders, opened[i].remainders) << w.id;
            EXPECT_EQ(made->m_strLabel, opened[i].label) << w.id;
            const _LAYER_INFO &stored = layers.layers[std::size_t(w.id)];
            EXPECT_EQ(stored.onOff, 1);
            EXPECT_EQ((EdgeRect{stored.lastLeft, stored.lastTop, stored.lastRight, stored.lastBottom}),
                      EdgeRect::fromSize(w.x, w.y, w.w, w.h))
                << w.id;
        }
        // The last window restored, id 431, becomes the current item.
        EXPECT_EQ(canvas().model().current(), canvas().model().FindLayer(431));
        // Clearing the screens lets the next zoom reopen the same windows from an empty canvas.
        dlg.DeleteAllScreens();
    }
}
