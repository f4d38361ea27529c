// The layer list panel against the simulated processor: every edit of a row
// reaches the processor, refused edits change nothing, and rows, canvas and
// processor agree after reorders and deletes.
#include "controls/CHeaderCtrlCl.h"
#include "controls/CListCtrlCl.h"
#include "layers/LayerPanelFixture.h"
#include "layers/LayerRowTexts.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace slate;
using namespace slate::test;

namespace {

QStringList RowTexts(const CListCtrlCl &list, int row)
{
    QStringList texts;
    for (int column = 0; column < kLayerColumnCount; ++column)
        texts << list.GetItemText(row, column);
    return texts;
}

TEST_F(LayerPanelTest, AtStartEverySlotIsAClosedRow)
{
    const CListCtrlCl &list = panel->list();
    ASSERT_EQ(list.columnCount(), kLayerColumnCount);
    ASSERT_EQ(list.rowCount(), kLayerCount);
    EXPECT_EQ(RowTexts(list, 0), (QStringList{"1", "N/A", "0", "0", "1920", "1080", "0", "Off", "Off"}));
    EXPECT_EQ(list.GetItemText(431, 0), QStringLiteral("432"));
    EXPECT_EQ(panel->Title(), QStringLiteral("Layer List"));
    EXPECT_EQ(list.Header()->Heading(kLayerColLeft), QStringLiteral("H Pos.(pixels)"));
    EXPECT_EQ(list.Header()->Heading(kLayerColBorder), QStringLiteral("Border Color"));
}

TEST_F(LayerPanelTest, HeadingsAndTitleFollowTheLanguage)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Chinese", "图层列表"}, {"Russian", "Список слоёв"}, {"English", "Layer List"}};
    for (const auto &[language, title] : cases) {
        InitLanguage(QString::fromLatin1(language));
        panel->ApplyLanguage();
        EXPECT_EQ(panel->Title(), QString::fromUtf8(title)) << language;
        EXPECT_FALSE(panel->list().Header()->Heading(kLayerColTransparency).isEmpty()) << language;
    }
}

TEST_F(LayerPanelTest, LayoutModeOneBuildsNoRows)
{
    layerList->SetLayoutMode(1);
    EXPECT_EQ(panel->list().rowCount(), 0);
    EXPECT_EQ(panel->list().columnCount(), 0);
    layerList->SetLayoutMode(0);
    EXPECT_EQ(panel->list().rowCount(), kLayerCount);
}

TEST_F(LayerPanelTest, TypedNumbersReachTheProcessorAndBadSizesAreRefused)
{
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 1);
    ExpectInStep(1);
    struct Case {
        int column;
        const char *typed;
        bool accepted;
        const char *shown; // what the cell shows afterwards
    };
    const Case cases[] = {
        {kLayerColLeft, "-16", true, "-16"},           // negative positions are allowed
        {kLayerColTop, "12345678901", true, "123456789"}, // only nine characters are read
        {kLayerColWidth, "800", true, "800"},
        {kLayerColHeight, "600px", true, "600"},
        {kLayerColTransparency, "300", true, "255"}, // capped
        {kLayerColTransparency, "-4", true, "0"},
        {kLayerColWidth, "0", false, "800"}, // refused, the cell shows the record again
        {kLayerColHeight, "-5", false, "600"},
        {kLayerColWidth, "abc", false, "800"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Type(0, c.column, QString::fromLatin1(c.typed)), c.accepted);
        EXPECT_EQ(Cell(0, c.column), QString::fromLatin1(c.shown));
        ExpectInStep(c.accepted ? 1 : 0);
    }
    const _LAYER_INFO &layer = *table.FindLayer(0);
    EXPECT_EQ(layer.HS, -16);
    EXPECT_EQ(layer.VS, 123456789);
    EXPECT_EQ(layer.HACTIVE, 800);
    EXPECT_EQ(layer.VACTIVE, 600);
    EXPECT_EQ(layer.transparency, 0);
    const CCell *item = canvas.canvas().model().FindLayer(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_rcOutput.right, -16 + 800); // the item follows the window
}

TEST_F(LayerPanelTest, ThePickerSetsSourceAndAreaAndNAClosesTheSource)
{
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 1);
    panel->OnListSourceSelect(0x6000u * 10 + 3, 0); // a four-area input's area C
    EXPECT_EQ(table.FindLayer(0)->sourcePort(), 0x6000);
    EXPECT_EQ(table.FindLayer(0)->area4k, 3);
    EXPECT_TRUE(Cell(0, kLayerColSource).endsWith(QStringLiteral(" C"))) << Cell(0, kLayerColSource).toStdString();
    ExpectInStep(2);

    panel->OnListSourceSelect(0xFFFF, 0);
    EXPECT_EQ(table.FindLayer(0)->source, kNoPort);
    EXPECT_EQ(table.FindLayer(0)->area4k, 0);
    EXPECT_EQ(Cell(0, kLayerColSource), QStringLiteral("N/A"));
    ExpectInStep(1);
    EXPECT_EQ(model.State().layers[0].source, kNoPort);

    panel->OnListSourceSelect(0x1000u * 10 + 3, 5); // a closed row gets the source and is sent closed
    EXPECT_EQ(table.FindLayer(5)->sourcePort(), 0x1000);
    EXPECT_EQ(table.FindLayer(5)->area4k, 0); // a plain input has no areas
    ExpectInStep(1);
}

TEST_F(LayerPanelTest, OnOffAndBorderCellsByDoubleClick)
{
    panel->OnListDblClk(3, kLayerColOnOff);
    ASSERT_TRUE(table.FindLayer(3)->isOpen());
    EXPECT_NE(canvas.canvas().model().FindLayer(3), nullptr);
    EXPECT_EQ(Cell(3, kLayerColOnOff), QStringLiteral("On"));
    ExpectInStep(1);

    chosenColour = QColor(200, 10, 30);
    panel->OnListDblClk(3, kLayerColBorder);
    EXPECT_EQ(table.FindLayer(3)->borderOn, 1);
    EXPECT_EQ(table.FindLayer(3)->borderRed, 200);
    EXPECT_EQ(Cell(3, kLayerColBorder), QString());
    EXPECT_TRUE(canvas.canvas().model().FindLayer(3)->m_bBorder);
    ExpectInStep(1);

    chosenColour.reset(); // cancelled: nothing
    panel->OnListDblClk(3, kLayerColBorder);
    ExpectInStep(0);

    chosenColour = QColor(0, 0, 0); // black: no border
    panel->OnListDblClk(3, kLayerColBorder);
    EXPECT_EQ(table.FindLayer(3)->borderOn, 0);
    EXPECT_EQ(Cell(3, kLayerColBorder), QStringLiteral("Off"));
    ExpectInStep(1);

    panel->OnListDblClk(3, kLayerColOnOff);
    EXPECT_FALSE(table.FindLayer(3)->isOpen());
    EXPECT_EQ(canvas.canvas().model().FindLayer(3), nullptr);
    EXPECT_EQ(Cell(3, kLayerColOnOff), QStringLiteral("Off"));
    ExpectInStep(1);
}

TEST_F(LayerPanelTest, ReorderMovesRowsItemsAndTheProcessorsSlotsAlike)
{
    for (PortId source : {0x1000, 0x1801, 0x1000}) {
        ASSERT_EQ(layerList->DropSourceOnCanvas(source, OnCanvas(), 0), 1);
    }
    Type(2, kLayerColLeft, QStringLiteral("500"));
    ExpectInStep(4);
    chosenColour = QColor(0, 255, 0);
    panel->OnListDblClk(2, kLayerColBorder);
    ExpectInStep(1);

    panel->DropRowOnList(2, 0);
    ExpectInStep(1);
    EXPECT_EQ(table.FindLayer(0)->HS, 500);
    EXPECT_EQ(Cell(0, kLayerColLeft), QStringLiteral("500"));
    EXPECT_EQ(Cell(0, kLayerColBorder), QString()); // the border cell moved with its layer
    EXPECT_EQ(Cell(2, kLayerColBorder), QStringLiteral("Off"));
    EXPECT_EQ(panel->list().currentRow(), 0);
    EXPECT_EQ(canvas.canvas().model().FindLayer(0)->m_rcOutput.left, 500);

    panel->DropRowOnList(1, 1); // onto itself: sent, nothing moves
    ExpectInStep(1);
    panel->DropRowOnList(1, -1); // no drop row: nothing
    ExpectInStep(0);
}

TEST_F(LayerPanelTest, DeleteAllClosesEveryRowAndEveryProcessorSlot)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(layerList->DropSourceOnCanvas(0x1801, OnCanvas({40 + 60 * i, 40}), 0), 1);
    ExpectInStep(3);
    if (QMenu *menu = canvas.BuildContextMenu({5, 5}))
        menu->deleteLater();
    canvas.OnCommand(CPaintDlg::kCmdDeleteAllLayers);
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor(
        [&] {
            const auto state = model.State();
            return std::none_of(state.layers.begin(), state.layers.end(), [](const auto &l) { return l.on != 0; });
        },
        10s));
    ExpectProcessorHolds(model, table);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Cell(row, kLayerColOnOff), QStringLiteral("Off")) << row;
}

TEST_F(LayerPanelTest, ArrowKeysMoveTheSelectedOpenLayerAndSendOnRelease)
{
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 1);
    ExpectInStep(1);
    const int left = table.FindLayer(0)->HS;
    QTest::keyPress(&panel->list(), Qt::Key_Right);
    QTest::keyPress(&panel->list(), Qt::Key_Right);
    EXPECT_EQ(table.FindLayer(0)->HS, left + 2);
    EXPECT_EQ(Cell(0, kLayerColLeft), QString::number(left + 2));
    EXPECT_EQ(link->QueueCounters().acceptedCommands, 1u); // nothing sent while the key is down
    QTest::keyRelease(&panel->list(), Qt::Key_Right);
    ExpectInStep(1);

    panel->OnListClick(7); // a closed layer: keys move nothing, the release still sends it
    QTest::keyPress(&panel->list(), Qt::Key_Down);
    EXPECT_EQ(table.FindLayer(7)->VS, 0);
    QTest::keyRelease(&panel->list(), Qt::Key_Down);
    ExpectInStep(1);
}

TEST_F(LayerPanelTest, SelectionFollowsTheCanvasAndTheCanvasFollowsTheList)
{
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas({40, 40}), 0), 1);
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1801, OnCanvas({400, 300}), 0), 1);
    panel->OnListClick(0);
    EXPECT_EQ(canvas.canvas().model().current(), canvas.canvas().model().FindLayer(0));
    canvas.canvas().model().SelectCell(canvas.canvas().model().FindLayer(1));
    layerList->canvasList().SelectLayer(1); // what the canvas does on a click
    EXPECT_EQ(panel->list().currentRow(), 1);
    EXPECT_EQ(layerList->SelectedLayer(), 1);
}

// The list works without its panel (built at its first opening): drops,
// the selection, a source given to the selected row and a load's held rows;
// a panel built afterwards, or during the hold, shows all of it.
TEST_F(LayerPanelTest, WithoutItsPanelTheListKeepsWhatAPanelBuiltLaterShows)
{
    panel.reset();
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas({40, 40}), 0), 1);
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1801, OnCanvas({400, 300}), 0), 1);
    ExpectInStep(2);
    // The canvas drops its selection; the list's row stays chosen, as a shown list's does.
    layerList->canvasList().SelectLayer(-1);
    EXPECT_EQ(layerList->SelectedLayer(), -1);
    EXPECT_EQ(layerList->SelectedRow(), 1);
    layerList->SetSelectedLayerSource(0x1000, 0);
    EXPECT_EQ(table.FindLayer(1)->sourcePort(), PortId(0x1000));
    ExpectInStep(1);

    // A load's records are told once each at the release.
    QSignalSpy changed(layerList.get(), &LayerList::layerChanged);
    layerList->HoldRows();
    _LAYER_INFO layer = *table.FindLayer(0);
    layer.HS = 100;
    table.ApplyLayer(&layer);
    layer.HS = 200;
    table.ApplyLayer(&layer);
    EXPECT_EQ(changed.count(), 0);
    // The panel opened while the rows are held shows them as they are then,
    // and what was stored afterwards at the release.
    panel = std::make_unique<CLayerDlg>(*layerList);
    layer.HS = 300;
    table.ApplyLayer(&layer);
    EXPECT_EQ(Cell(0, kLayerColLeft), QStringLiteral("200"));
    layerList->ReleaseRows();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0);
    EXPECT_EQ(Cell(0, kLayerColLeft), QStringLiteral("300"));

    // Built again after all of it: the rows, and the row chosen.
    panel = std::make_unique<CLayerDlg>(*layerList);
    EXPECT_EQ(Cell(0, kLayerColLeft), QStringLiteral("300"));
    EXPECT_NE(Cell(0, kLayerColSource), QStringLiteral("N/A"));
    EXPECT_EQ(Cell(1, kLayerColSource), Cell(0, kLayerColSource));
    EXPECT_EQ(Cell(1, kLayerColOnOff), QStringLiteral("On"));
    EXPECT_EQ(Cell(2, kLayerColOnOff), QStringLiteral("Off"));
    EXPECT_EQ(panel->list().currentRow(), 1);
}

} // namespace

namespace {

TEST_F(LayerPanelTest, InALayoutWithoutLayersTheFieldsStayAsTheyAre)
{
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas(), 0), 1);
    ExpectInStep(1);
    const int left = table.FindLayer(0)->HS;
    canvas.SetLayoutMode(1);
    EXPECT_TRUE(Type(0, kLayerColLeft, QStringLiteral("77")));
    QTest::keyPress(&panel->list(), Qt::Key_Right);
    EXPECT_EQ(table.FindLayer(0)->HS, left);
    ExpectInStep(1); // the record is still sent as it is
}

} // namespace

namespace {

// Two records make the same row exactly when what the row shows of them is
// equal: a field the row shows counts, one it does not show is ignored.
TEST(LayerRowTexts, RecordsMakeTheSameRowWhenTheRowShowsTheSame)
{
    _LAYER_INFO base;
    base.id = 7;
    base.onOff = 1;
    base.HS = 100;
    base.VS = 50;
    base.borderOn = 1;
    base.borderRed = 200;
    const struct {
        const char *change;
        void (*apply)(_LAYER_INFO &);
    } cases[] = {
        {"nothing", [](_LAYER_INFO &) {}},
        {"slot", [](_LAYER_INFO &l) { l.id = 8; }},
        {"closed", [](_LAYER_INFO &l) { l.onOff = 0; }},
        {"left", [](_LAYER_INFO &l) { l.HS = 101; }},
        {"top", [](_LAYER_INFO &l) { l.VS = 51; }},
        {"width", [](_LAYER_INFO &l) { l.HACTIVE = 640; }},
        {"height", [](_LAYER_INFO &l) { l.VACTIVE = 480; }},
        {"transparency", [](_LAYER_INFO &l) { l.transparency = 9; }},
        {"border off", [](_LAYER_INFO &l) { l.borderOn = 0; }},
        {"border colour", [](_LAYER_INFO &l) { l.borderBlue = 1; }},
        {"previous window", [](_LAYER_INFO &l) { l.lastLeft = 33; }},
        {"zoom", [](_LAYER_INFO &l) { l.ZOOMHS = 10; }},
        {"source (shown as its text)", [](_LAYER_INFO &l) { l.source = 0x1000; }},
        {"remark", [](_LAYER_INFO &l) { l.remark = QStringLiteral("x"); }},
    };
    const QString source = QStringLiteral("DVI-1");
    const LayerStateWords words{QStringLiteral("On"), QStringLiteral("Off")};
    for (const auto &c : cases) {
        _LAYER_INFO other = base;
        c.apply(other);
        const LayerRowView a = LayerRowWith(base, source, words), b = LayerRowWith(other, source, words);
        const bool shownSame = a.texts == b.texts && a.open == b.open && a.borderColour == b.borderColour;
        EXPECT_EQ(SameLayerRow(base, other), shownSame) << c.change;
    }
    // Without a border its colour is not shown.
    _LAYER_INFO plain = base, tinted = base;
    plain.borderOn = tinted.borderOn = 0;
    tinted.borderGreen = 90;
    EXPECT_TRUE(SameLayerRow(plain, tinted));
}

} // namespace
