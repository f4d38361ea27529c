// An input's picture area changed: its layers keep their slices and move,
// and its live layers (of the changed area only, for inputs of areas) show
// the new part of the picture.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CellVideoSink.h"

#include <gtest/gtest.h>

#include <array>

using namespace slate;

namespace {

// Layers in a table; the slice rule here: a window at least 200 wide.
class SliceLayers : public CanvasLayerList {
public:
    SliceLayers()
    {
        for (int i = 0; i < kLayerCount; ++i)
            layers[std::size_t(i)].id = i;
    }
    const _LAYER_INFO *Layer(int id) const override
    {
        return id >= 0 && id < kLayerCount ? &layers[std::size_t(id)] : nullptr;
    }
    int FirstClosedLayer() const override { return -1; }
    void ApplyLayer(const _LAYER_INFO &layer) override
    {
        layers[std::size_t(layer.id)] = layer;
        applied.push_back(layer.id);
    }
    void SendLayerWindow(const _LAYER_INFO &) override {}
    int SelectedLayer() const override { return -1; }
    void SelectLayer(int) override {}
    void CloseAllLayers() override {}
    void MoveLayerOrder(int, int) override {}
    void AdjustToOutputSlices(_LAYER_INFO &layer) override { layer.HACTIVE = std::max(layer.HACTIVE, 200); }

    std::array<_LAYER_INFO, kLayerCount> layers{};
    std::vector<int> applied;
};

} // namespace

TEST(RefreshLayersOfInput, LayersOfTheInputAreKeptAndLiveOnesOfItsAreaCropped)
{
    OutputTable outputs;
    InputTable inputs;
    CPaintDlg dlg(nullptr, &outputs, &inputs);
    SliceLayers list;
    dlg.SetLayerList(&list);
    const PortId fourK = 0x6003, other = 0x1801;
    struct Open {
        int id;
        PortId source;
        int width;
        std::uint8_t area;
    } opened[] = {{0, fourK, 100, 1}, {1, fourK, 300, 2}, {2, other, 100, 0}, {3, fourK, 400, 1}};
    for (const Open &o : opened) {
        _LAYER_INFO &l = list.layers[std::size_t(o.id)];
        l.source = o.source;
        l.onOff = 1;
        l.HS = 10 * o.id;
        l.VS = 0;
        l.HACTIVE = o.width;
        l.VACTIVE = 100;
        l.area4k = o.area;
        dlg.RestoreLayerWindow(l);
        dlg.canvas().model().FindLayer(o.id)->m_sink = std::make_shared<CellVideoSink>(o.id);
    }
    list.applied.clear();

    const EdgeRect full{0, 0, 3840, 2160}, part{1920, 0, 3840, 1080};
    dlg.RefreshLayersOfInput(fourK, full, part, 1);

    EXPECT_EQ(list.applied, (std::vector<int>{0})); // only the window that changed
    EXPECT_EQ(dlg.canvas().model().FindLayer(0)->m_rcOutput.width(), 200);
    EXPECT_EQ(list.layers[2].HACTIVE, 100); // another input's layer stays
    CCell probe;
    probe.SetSourceCrop(full, part);
    EXPECT_EQ(dlg.canvas().model().FindLayer(0)->m_rcSource, probe.m_rcSource);
    EXPECT_EQ(dlg.canvas().model().FindLayer(3)->m_rcSource, probe.m_rcSource);
    EXPECT_EQ(dlg.canvas().model().FindLayer(1)->m_rcSource, VideoRect{}); // area 2
    EXPECT_EQ(dlg.canvas().model().FindLayer(2)->m_rcSource, VideoRect{});
}
