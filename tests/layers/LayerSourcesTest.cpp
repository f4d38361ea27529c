// Sources given to layers: one for every open layer (0x043D), one for the
// selected row, and the part of the source a layer's preview shows.
#include "controls/CListCtrlCl.h"
#include "device/tables/PortName.h"
#include "layers/LayerPanelFixture.h"
#include "layers/LayerPreviewArea.h"
#include "layers/LayerRowTexts.h"

#include <QMenu>
#include <QTest>

using namespace slate;
using namespace slate::test;

namespace {

TEST_F(LayerPanelTest, OneSourceForEveryOpenLayer)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas({40 + 200 * i, 40}), 0), 1);
    ExpectInStep(2);

    layerList->SetSourceForAllLayers(0x1802, 0); // not in the input table
    EXPECT_EQ(table.FindLayer(0)->sourcePort(), 0x1000);
    ExpectInStep(0);

    _SIGNAL_INFO uhd;
    uhd.SIGNALHACTIVE = 3840;
    uhd.SIGNALVACTIVE = 2160;
    inputs.FindInputByPortId(0x6000)->SetInputSignalInfo(uhd); // items are relabelled only for a signal
    // The canvas's "Set The Source To All Layers" on an item showing a four-area input's area B.
    panel->OnListSourceSelect(0x6000u * 10 + 2, 1);
    ExpectInStep(1);
    canvas.canvas().model().SelectCell(canvas.canvas().model().FindLayer(1));
    canvas.OnCommand(CPaintDlg::kCmdSetSourceToAll);
    ExpectInStep(1);
    for (int id : {0, 1}) {
        EXPECT_EQ(table.FindLayer(id)->sourcePort(), 0x6000) << id;
        EXPECT_EQ(table.FindLayer(id)->area4k, 2) << id;
        EXPECT_TRUE(Cell(id, kLayerColSource).endsWith(QStringLiteral(" B"))) << id;
    }
    EXPECT_EQ(table.FindLayer(2)->source, kNoPort); // closed layers keep theirs
    EXPECT_TRUE(canvas.canvas().model().FindLayer(0)->m_strLabel.endsWith(QStringLiteral(" B")));
}

TEST_F(LayerPanelTest, TheSelectedRowTakesASourceAndOnlyAreasItHas)
{
    panel->SelectLayerRow(4);
    layerList->SetSelectedLayerSource(0x1000, 3); // a DVI input has no areas
    EXPECT_EQ(table.FindLayer(4)->sourcePort(), 0x1000);
    EXPECT_EQ(table.FindLayer(4)->area4k, 0);
    ExpectInStep(1); // sent closed
    layerList->SetSelectedLayerSource(0x6000, 4);
    EXPECT_EQ(table.FindLayer(4)->area4k, 4);
    ExpectInStep(1);
}

TEST_F(LayerPanelTest, LayerItemsNameTheMultiPreviewOutputOfTheirSource)
{
    outputs.AllocOutputTable(2);
    outputs.SetOutputPortInfo({0x1001, 0, 2, {}});
    outputs.SetOutputPortInfo({0x1000, 1, 2, {}});
    layerList->SetOutputTable(&outputs);
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1801, OnCanvas({40, 40}), 0), 1);
    ASSERT_EQ(layerList->DropSourceOnCanvas(0x1000, OnCanvas({300, 40}), 0), 1);
    const CCell *first = canvas.canvas().model().FindLayer(0);
    const CCell *second = canvas.canvas().model().FindLayer(1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->m_bShowExtra);

    layerList->SetMpipPort(0x1001, 0x1801);
    layerList->SetMpipPort(0x1000, 0x1801); // two outputs preview it: the lower PortId names it
    EXPECT_TRUE(first->m_bShowExtra);
    EXPECT_EQ(first->m_strExtra, QStringLiteral("Multi-Pre. Port:%1").arg(GetOutputPortName(0x1000)));
    EXPECT_FALSE(second->m_bShowExtra);

    layerList->SetMpipPort(0x1000, kNoPort); // taken out of one output: the other still previews it
    EXPECT_EQ(first->m_strExtra, QStringLiteral("Multi-Pre. Port:%1").arg(GetOutputPortName(0x1001)));
    layerList->SetMpipPort(0x1001, kNoPort);
    EXPECT_FALSE(first->m_bShowExtra);

    // A layer without a source is not "previewed" by outputs that preview nothing.
    panel->OnListSourceSelect(0xFFFF, 1);
    EXPECT_FALSE(canvas.canvas().model().FindLayer(1)->m_bShowExtra);
}

TEST(LayerPreviewArea, ByTheKindOfSource)
{
    InputTable inputs;
    const PortId ports[] = {0x1000, 0x6000, 0x6800, 0x6801};
    inputs.AllocInputTable(4);
    for (std::uint32_t i = 0; i < 4; ++i)
        inputs.SetInputPortInfo({ports[i], i, 4, {}});
    _SIGNAL_INFO cropped;
    cropped.SIGNALHACTIVE = 1920;
    cropped.SIGNALVACTIVE = 1080;
    cropped.CROPONOFF = 1;
    cropped.CROPHS = 100;
    cropped.CROPVS = 50;
    cropped.CROPHACTIVE = 800;
    cropped.CROPVACTIVE = 600;
    inputs.FindInputByPortId(0x1000)->SetInputSignalInfo(cropped);
    _SIGNAL_INFO uhd;
    uhd.SIGNALHACTIVE = 3840;
    uhd.SIGNALVACTIVE = 2160;
    inputs.FindInputByPortId(0x6000)->SetInputSignalInfo(uhd);
    _AREA4K_INFO b;
    b.areaNumber = 2;
    b.W_Hs = 1920;
    inputs.FindInputByPortId(0x6000)->SetInputArea(b);
    _SIGNAL_INFO wide = uhd;
    wide.SIGNALHACTIVE = 5120;
    wide.SIGNALVACTIVE = 1440;
    wide.CROPHACTIVE = 5121; // an odd crop width: the halves meet at 2560
    wide.CROPVACTIVE = 1440;
    inputs.FindInputByPortId(0x6800)->SetInputSignalInfo(wide);
    inputs.FindInputByPortId(0x6801)->SetInputSignalInfo(uhd);

    struct Case {
        PortId source;
        int area;
        std::optional<EdgeRect> part;
    };
    const Case cases[] = {
        {0x1000, 0, EdgeRect{100, 50, 900, 650}},    // the crop window
        {0x6000, 2, EdgeRect{1920, 0, 3840, 1080}},  // area B's window
        {0x6000, 0, EdgeRect{0, 0, 3840, 2160}},     // the whole four-area picture
        {0x6800, 0, EdgeRect{0, 0, 2560, 1440}},     // left half
        {0x6800, 1, EdgeRect{2560, 0, 5120, 1440}},  // right half
        {0x6800, 2, EdgeRect{}},                     // no third half
        {0x6801, 0, EdgeRect{0, 0, 3840, 2160}},     // 3840 x 2160 is not split: the whole picture
        {0x1801, 0, std::nullopt},                   // not in the table
        {kNoPort, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        _LAYER_INFO layer;
        layer.source = c.source;
        layer.area4k = std::uint8_t(c.area);
        const auto area = PreviewAreaOf(layer, inputs);
        ASSERT_EQ(area.has_value(), c.part.has_value()) << std::hex << c.source << " " << c.area;
        if (area) {
            EXPECT_EQ(area->part, *c.part) << std::hex << c.source << " " << c.area;
        }
    }
}

TEST_F(LayerPanelTest, DraggingARowOntoAnotherRestacks)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(layerList->DropSourceOnCanvas(PortId(0x1000), OnCanvas({40 + 100 * i, 40}), 0), 1);
    Type(2, kLayerColWidth, QStringLiteral("700"));
    ExpectInStep(4);
    QWidget *view = panel->list().viewport();
    const int rowHeight = panel->list().rowHeight(0);
    const QPoint from(100, rowHeight * 2 + rowHeight / 2);
    const QPoint to(100, rowHeight / 2);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from - QPoint(0, 10));
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ExpectInStep(1);
    EXPECT_EQ(table.FindLayer(0)->HACTIVE, 700);
    EXPECT_EQ(Cell(0, kLayerColWidth), QStringLiteral("700"));
    EXPECT_EQ(panel->list().currentRow(), 0);
}

} // namespace
