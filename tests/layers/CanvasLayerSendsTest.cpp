// The canvas's layer editing over the real link: after each step the
// simulated processor holds what the layer table holds.
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "layers/LayerLoopbackFixture.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CanvasLayerSends.h"
#include "workarea/LayerTableCanvasList.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace slate;
using namespace slate::test;

namespace {

struct CanvasLayerSends : LayerLoopback {
    LayerTable table;
    LayerTableCanvasList list{table};
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg dlg{nullptr, &outputs, &inputs};
    bool scenePreview = false;
    QPoint cursor{300, 300};
    std::uint64_t expectedFrames = 0;

    void SetUp() override
    {
        LayerLoopback::SetUp();
        ConnectCanvasLayerSends(list, dlg, [this] { return link.get(); }, [this] { return scenePreview; }, inputs,
                                outputs);
        dlg.SetLayerList(&list);
        dlg.SetCommandSender([this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); });
        dlg.SetCursorPointSource([this] { return cursor; });
        dlg.SetViewMode(CPaintDlg::kViewLayers);
        dlg.resize(1200, 800);
        dlg.show();
        QApplication::processEvents();
    }

    // Opens the first closed layer at a canvas point, as a completed drop does.
    int Open(PortId source, QPoint at)
    {
        _LAYER_INFO layer = *table.FindLayer(table.FirstClosedSlot());
        layer.source = source;
        EXPECT_TRUE(dlg.PlaceLayerAt(layer, at));
        list.SendLayerWindow(*table.FindLayer(layer.id));
        ++expectedFrames;
        return layer.id;
    }

    QPoint CentreOf(int id)
    {
        const CCell *cell = dlg.canvas().model().FindLayer(id);
        EXPECT_NE(cell, nullptr);
        const EdgeRect r = cell ? cell->m_rcCanvas : EdgeRect{};
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    void Command(int id, QPoint at)
    {
        if (QMenu *menu = dlg.BuildContextMenu(at))
            menu->deleteLater();
        dlg.OnCommand(id);
        QApplication::processEvents();
    }

    void ExpectInStep(std::uint64_t framesMore)
    {
        expectedFrames += framesMore;
        ASSERT_TRUE(WaitAcknowledged(expectedFrames));
        ExpectProcessorHolds(model, table);
    }
};

TEST_F(CanvasLayerSends, EveryEditReachesTheProcessor)
{
    const int first = Open(0x1000, {20, 20});
    const int second = Open(0x1801, {200, 150});
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 1);
    ExpectInStep(0);

    // Moved by a key: one frame when the key is released.
    dlg.canvas().model().SelectCell(dlg.canvas().model().FindLayer(second));
    list.SelectLayer(second);
    QTest::keyPress(&dlg, Qt::Key_Right);
    QTest::keyPress(&dlg, Qt::Key_Right);
    QTest::keyRelease(&dlg, Qt::Key_Right);
    ExpectInStep(1);

    // Moved and sized by the item: the change the canvas reports.
    CanvasItemChange change = MakeItemChange(*dlg.canvas().model().FindLayer(first));
    change.layer.HS = -16;
    change.layer.VS = 40;
    change.layer.HACTIVE = 800;
    change.layer.VACTIVE = 600;
    emit dlg.canvas().itemChanged(change);
    QApplication::processEvents();
    EXPECT_EQ(table.FindLayer(first)->HS, -16);
    EXPECT_EQ(table.FindLayer(first)->HACTIVE, 800);
    ExpectInStep(1);

    // Copied and pasted into the first closed slot.
    Command(CPaintDlg::kCmdCopy, CentreOf(second));
    Command(CPaintDlg::kCmdPaste, CentreOf(second));
    ASSERT_TRUE(table.FindLayer(2)->isOpen());
    EXPECT_EQ(table.FindLayer(2)->sourcePort(), 0x1801);
    ExpectInStep(1);

    // Restacked: the processor moves its slots the same way (one 0x0204).
    dlg.canvas().model().SelectCell(dlg.canvas().model().FindLayer(first));
    dlg.OnCommand(CPaintDlg::kCmdTop);
    ExpectInStep(1);

    // Deleted: the layer reaches the processor closed.
    const int doomed = dlg.canvas().model().FindLayer(2) ? 2 : 1;
    Command(CPaintDlg::kCmdDeleteLayer, CentreOf(doomed));
    EXPECT_FALSE(table.FindLayer(doomed)->isOpen());
    ExpectInStep(1);

    // Closed from the canvas's own record (the list's on/off cell does this).
    _LAYER_INFO closing = *table.FindLayer(0);
    closing.onOff = 0;
    dlg.OpenLayerWindow(closing);
    ExpectInStep(1);

    // Every layer deleted at once: one direct frame, not acknowledged.
    Command(CPaintDlg::kCmdDeleteAllLayers, {5, 5});
    EXPECT_TRUE(sim::ProcessorSimulator::WaitFor(
        [&] {
            const auto state = model.State();
            return std::none_of(state.layers.begin(), state.layers.end(), [](const auto &l) { return l.on != 0; });
        },
        10s));
    ExpectProcessorHolds(model, table);
    EXPECT_EQ(table.FirstClosedSlot(), 0);
}

TEST_F(CanvasLayerSends, ARestackRenumbersTheItemsWithTheirRecords)
{
    for (int i = 0; i < 4; ++i)
        Open(PortId(0x1000 + i), {20 + 100 * i, 20});
    ExpectInStep(0);
    list.SelectLayer(3);
    list.MoveLayerOrder(3, 1);
    ExpectInStep(1);
    EXPECT_EQ(list.SelectedLayer(), 1); // the selection follows the moved layer
    const std::vector<PortId> sources{0x1000, 0x1003, 0x1001, 0x1002};
    std::vector<int> itemIds;
    for (const auto &cell : dlg.canvas().model().items()) {
        if (!cell->isLayer())
            continue;
        itemIds.push_back(cell->m_nLayerId);
        EXPECT_EQ(cell->m_nPortId, sources[std::size_t(cell->m_nLayerId)]) << cell->m_nLayerId;
        EXPECT_TRUE(cell->m_strLabel.startsWith(QStringLiteral("Layer-%1 :").arg(cell->m_nLayerId + 1)))
            << cell->m_strLabel.toStdString();
    }
    EXPECT_EQ(itemIds, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(CanvasLayerSends, LayerZeroLiesOnTopAsOnTheWall)
{
    // Three overlapping layers, each 384 x 216 canvas pixels, 0 at the top left.
    for (int i = 0; i < 3; ++i)
        Open(PortId(0x1000 + i), {20 + 20 * i, 20 + 20 * i});
    ExpectInStep(0);
    const QPoint overlap{70, 70};
    // Layer 0's right frame runs across layers 1 and 2: it is painted last.
    QApplication::processEvents();
    const QImage picture = dlg.canvas().grab(QRect(0, 0, 500, 300)).toImage();
    EXPECT_EQ(picture.pixelColor(403, 150), QColor(239, 156, 0));
    // And it is hit first.
    Command(CPaintDlg::kCmdCopy, overlap);
    ASSERT_TRUE(dlg.ContextCell());
    EXPECT_EQ(*dlg.ContextCell(), CellKey::Layer(0));

    // "Top" brings layer 2 to slot 0 on the processor too.
    dlg.canvas().model().SelectCell(dlg.canvas().model().FindLayer(2));
    dlg.OnCommand(CPaintDlg::kCmdTop);
    ExpectInStep(1);
    EXPECT_EQ(table.FindLayer(0)->sourcePort(), 0x1002);
    EXPECT_EQ(dlg.canvas().model().FindCellAt(overlap)->m_nPortId, 0x1002);
    // "Bottom" sends it to the last open slot again.
    dlg.canvas().model().SelectCell(dlg.canvas().model().FindLayer(0));
    dlg.OnCommand(CPaintDlg::kCmdBottom);
    ExpectInStep(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.FindLayer(i)->sourcePort(), PortId(0x1000 + i)) << i;
}

TEST_F(CanvasLayerSends, PasteLandsWhereTheOperatorRightClicked)
{
    const int first = Open(0x1000, {20, 20});
    ExpectInStep(0);
    Command(CPaintDlg::kCmdCopy, CentreOf(first));
    // The menu is opened at (500, 300); its item is clicked elsewhere.
    cursor = QPoint(560, 330);
    Command(CPaintDlg::kCmdPaste, {500, 300});
    const _LAYER_INFO *pasted = table.FindLayer(1);
    ASSERT_TRUE(pasted->isOpen());
    EXPECT_EQ(pasted->HS, 2500);
    EXPECT_EQ(pasted->VS, 1500);
    ExpectInStep(1);
}

TEST_F(CanvasLayerSends, ArrowKeysKeepEverySliceWideEnough)
{
    // Two screens side by side; a layer 640 wide reaching 10 pixels into the
    // right one (its minimum slice is 32).
    inputs.AllocInputTable(1);
    inputs.SetInputPortInfo(_PORT_INFO{0x1000, 0, 1, QString()});
    _SIGNAL_INFO signal;
    signal.id = 0x1000;
    signal.SIGNALHACTIVE = 1920;
    signal.SIGNALVACTIVE = 1080;
    inputs.at(0)->SetInputSignalInfo(signal);
    outputs.AllocOutputTable(2);
    for (int i = 0; i < 2; ++i) {
        outputs.SetOutputPortInfo(_PORT_INFO{PortId(0x0200 + i), std::uint32_t(i), 2, QString()});
        _SCREEN_INFO screen = NewScreenInfo(std::uint16_t(i + 1), PortId(0x0200 + i));
        screen.mosaicLeft = 1920 * i;
        screen.mosaicTop = 0;
        outputs.at(i)->screen = screen;
    }
    _LAYER_INFO layer = *table.FindLayer(0);
    layer.source = 0x1000;
    layer.HACTIVE = 640;
    ASSERT_TRUE(dlg.PlaceLayerAt(layer, {258, 0})); // left edge 1290
    ASSERT_EQ(table.FindLayer(0)->HS, 1290);
    list.SendLayerWindow(*table.FindLayer(0));
    ++expectedFrames;
    ExpectInStep(0);

    dlg.canvas().model().SelectCell(dlg.canvas().model().FindLayer(0));
    list.SelectLayer(0);
    QTest::keyPress(&dlg, Qt::Key_Right);
    QTest::keyRelease(&dlg, Qt::Key_Right);
    // One to the right leaves 11 on the right screen: it moves on to 32.
    EXPECT_EQ(table.FindLayer(0)->HS, 1312);
    EXPECT_EQ(table.FindLayer(0)->lastLeft, 1290);
    ExpectInStep(1);
}

TEST_F(CanvasLayerSends, NothingGoesWhileASceneIsPreviewed)
{
    scenePreview = true;
    _LAYER_INFO layer = *table.FindLayer(0);
    layer.source = 0x1000;
    ASSERT_TRUE(dlg.PlaceLayerAt(layer, {20, 20}));
    list.SendLayerWindow(*table.FindLayer(0));
    EXPECT_TRUE(table.FindLayer(0)->isOpen()); // the record still changes
    EXPECT_EQ(link->PendingCommands(), 0);
    EXPECT_EQ(model.State().layers[0].on, 0);
}

} // namespace
