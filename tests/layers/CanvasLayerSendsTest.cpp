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
