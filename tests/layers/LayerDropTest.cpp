// Opening layers by dropping a source tile or a closed row on the canvas: a
// drop completes only when an item was placed.
#include "controls/CListCtrlCl.h"
#include "layers/LayerPanelFixture.h"
#include "layers/LayerRowTexts.h"

#include <QAbstractButton>
#include <QSignalSpy>

using namespace slate;
using namespace slate::test;

namespace {

TEST_F(LayerPanelTest, ASourceDropOpensTheFirstClosedSlot)
{
    // Slots 0 and 2 are opened first, so slot 1 is the first closed one: the drop must fill that
    // gap rather than go after the last open slot.
    for (int id : {0, 2}) {
        table.FindLayer(id)->onOff = 1;
        table.FindLayer(id)->source = 0x1000;
    }
    // The return value counts the layers opened, here 1; the last argument, 2, ends up in the
    // record's area4k.
    EXPECT_EQ(layerList->DropSourceOnCanvas(0x6000, OnCanvas(), 2), 1);
    const _LAYER_INFO &opened = *table.FindLayer(1);
    EXPECT_TRUE(opened.isOpen());
    EXPECT_EQ(opened.sourcePort(), 0x6000);
    EXPECT_EQ(opened.area4k, 2);
    EXPECT_NE(canvas.canvas().model().FindLayer(1), nullptr);
    // After a drop the panel's current row, the list's selection and the canvas item all name the
    // new slot 1.
    EXPECT_EQ(panel->list().currentRow(), 1);
    EXPECT_EQ(layerList->SelectedLayer(), 1);
    EXPECT_EQ(Cell(1, kLayerColOnOff), QStringLiteral("On"));
    // One acknowledged frame carries the open record; the processor's slot 1 must then equal the
    // record stored with area 2.
    ASSERT_TRUE(WaitAcknowledged(1));
    EXPECT_EQ(model.State().layers[1], Stored(opened, 2));
}

TEST_F(LayerPanelTest, DropsThatOpenNothing)
{
    // Outside the canvas.
    EXPECT_EQ(layerList->DropSourceOnCanvas(0x1000, canvas.viewport()->mapToGlobal(QPoint(-30, -30)), 0), 0);
    // Logged out while a password is required.
    mayChange = false;
    // With mayChange false the drop returns 0 before the table is touched.
    EXPECT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 0);
    mayChange = true;
    // A layout without layers: the canvas places no item, so nothing is sent.
    canvas.SetLayoutMode(1);
    // Layout mode 1 places no canvas item, and a drop completes only when an item was placed, so
    // nothing is opened or sent.
    EXPECT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 0);
    canvas.SetLayoutMode(0);
    // After the three refused drops slot 0 is still the first closed one, the canvas has no items,
    // no message was told and the link accepted no command.
    EXPECT_EQ(table.FirstClosedSlot(), 0);
    EXPECT_TRUE(canvas.canvas().model().items().empty());
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 0u);
}

TEST_F(LayerPanelTest, AFullTableRefusesTheDropInTheOperatorsLanguage)
{
    // Marking every record open leaves no closed slot, so each drop below must return 0.
    for (_LAYER_INFO &layer : table.records())
        layer.onOff = 1;
    const std::pair<const char *, const char *> cases[] = {
        {"English", "Exceeded The Maximum Number Of Layers"},
        {"Chinese", "超过最大图层数"},
        {"Russian", "Превышено максимальное число слоёв"}};
    // told is cleared before each drop, so exactly one message, in the language just set, must be
    // told per refused drop.
    for (const auto &[language, text] : cases) {
        InitLanguage(QString::fromLatin1(language));
        told.clear();
        EXPECT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 0) << language;
        EXPECT_EQ(told, std::vector<QString>{QString::fromUtf8(text)}) << language;
    }
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 0u);
}

TEST_F(LayerPanelTest, RowsDraggedOntoTheCanvas)
{
    table.FindLayer(4)->source = 0x1801;
    // A dropped row opens its own slot, 4, not the first closed one, and makes that row current.
    EXPECT_EQ(layerList->DropRowOnCanvas(4, OnCanvas({300, 200})), 1);
    EXPECT_TRUE(table.FindLayer(4)->isOpen());
    EXPECT_EQ(panel->list().currentRow(), 4);
    ExpectInStep(1);

    // Dropping an already open row returns 0 and tells the operator; a row dropped outside the
    // canvas stays closed; neither sends a frame.
    EXPECT_EQ(layerList->DropRowOnCanvas(4, OnCanvas({50, 50})), 0); // already open
    EXPECT_EQ(told, std::vector<QString>{QStringLiteral("The Layer Was Already Turned On")});
    EXPECT_EQ(layerList->DropRowOnCanvas(5, canvas.viewport()->mapToGlobal(QPoint(-5, -5))), 0);
    EXPECT_FALSE(table.FindLayer(5)->isOpen());
    ExpectInStep(0);
}

TEST_F(LayerPanelTest, TheDragCursorTellsWhereADropWouldLand)
{
    // The cursor matches where a drop would land: an arrow over the canvas, forbidden outside it.
    EXPECT_EQ(layerList->DropCursorAt(OnCanvas()), Qt::ArrowCursor);
    EXPECT_EQ(layerList->DropCursorAt(canvas.viewport()->mapToGlobal(QPoint(-20, 5))), Qt::ForbiddenCursor);
}

TEST_F(LayerPanelTest, TheCloseButtonOnlyHidesThePanel)
{
    QSignalSpy closed(panel.get(), &CLayerDlg::panelClosed);
    auto *button = panel->findChild<QAbstractButton *>();
    ASSERT_NE(button, nullptr);
    // findChild returns the panel's first button; clicking it must hide the panel and emit
    // panelClosed once.
    button->click();
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(panel->list().rowCount(), kLayerCount); // still there, with its rows
}

} // namespace
