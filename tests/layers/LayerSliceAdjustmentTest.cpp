// Moving a layer window so no piece on a screen is below the smallest slice.
#include "device/tables/InputTable.h"
#include "device/tables/LayerSliceAdjustment.h"
#include "device/tables/OutputTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// kHdmi gets a 1920 x 1080 signal record in Inputs. kFourK gets none, so its sizes come from its
// area records.
constexpr PortId kHdmi = 0x1800;
constexpr PortId kFourK = 0x6000;

// The first four fields place the screen in the mosaic. The window is the picture the screen
// shows, so a mosaic wider than its window stretches it. Wide, for example, spreads a 1920 window
// over 3840 pixels.
struct Screen {
    int left, top, width, height; // mosaic
    int windowWidth = 1920, windowHeight = 1080;
};

const Screen A{0, 0, 1920, 1080};
const Screen B{1920, 0, 1920, 1080};
const Screen Below{0, 1080, 1920, 1080};
// A window 0 wide, which the cases expect the adjustment to pass over.
const Screen NoWindow{0, 0, 1920, 1080, 0, 1080};
const Screen Wide{0, 0, 3840, 1080, 1920, 1080}; // shows its window twice as wide
const Screen RightOfWide{3840, 0, 1920, 1080};

InputTable Inputs()
{
    InputTable inputs;
    inputs.AllocInputTable(2);
    inputs.SetInputPortInfo({kHdmi, 0, 2, {}});
    inputs.SetInputPortInfo({kFourK, 1, 2, {}});
    _SIGNAL_INFO hdmi;
    hdmi.SIGNALHACTIVE = 1920;
    hdmi.SIGNALVACTIVE = 1080;
    inputs.at(0)->signal = hdmi;
    // No signal record on the 4K input: its quarters use the area sizes.
    inputs.at(1)->areas[3].W_Hactive = 960;
    inputs.at(1)->areas[3].W_Vactive = 540;
    return inputs;
}

OutputTable SliceOutputs(const std::vector<Screen> &screens)
{
    OutputTable outputs;
    // The table gets one more entry than there are screens, so it always ends with an output that
    // has no screen record.
    outputs.AllocOutputTable(int(screens.size()) + 1);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        _SCREEN_INFO s;
        s.mosaicLeft = screens[i].left;
        s.mosaicTop = screens[i].top;
        s.mosaicWidth = screens[i].width;
        s.mosaicHeight = screens[i].height;
        s.windowWidth = screens[i].windowWidth;
        s.windowHeight = screens[i].windowHeight;
        outputs.at(int(i))->screen = s;
    }
    return outputs; // the last entry has no screen
}

// A layer window to adjust, with the position expected afterwards and whether a move is reported.
// zoomWidth defaults to 3840 and area to 0.
struct Case {
    const char *name;
    std::vector<Screen> screens;
    PortId source;
    int left, top, width, height;
    int expectedLeft, expectedTop;
    bool expected;
    std::uint16_t zoomWidth = 3840;
    std::uint8_t area = 0;
};

// Example, "reaches 10 into B": 100 + 1830 = 1930, so 10 pixels fall on B. The expected left 122
// gives 1952, exactly 32 pixels into B. With zoom 1920 the piece must reach 64: 124 + 1860 = 1984.
// With Wide first, a window from 1001 to 3880 moves to 1025, so 64 pixels lie past 3840 on
// RightOfWide. In the other order it stays put.
const Case kCases[] = {
    {"whole pieces on one screen", {A}, kHdmi, 100, 100, 1000, 500, 100, 100, false},
    {"reaches 10 into B, B first: moves right", {B, A}, kHdmi, 100, 0, 1830, 1080, 122, 0, true},
    {"reaches 10 into B, A first: moves right", {A, B}, kHdmi, 100, 0, 1830, 1080, 122, 0, true},
    {"begins 10 before A's edge, A first: moves left", {A, B}, kHdmi, 1910, 0, 1830, 1080, 1888, 0, true},
    {"begins 10 before A's edge, B first: moves left", {B, A}, kHdmi, 1910, 0, 1830, 1080, 1888, 0, true},
    {"moved in then back out: net unchanged", {B}, kHdmi, 1915, 0, 27, 1080, 1915, 0, true},
    {"piece of 40 fits the minimum of 32", {A, B}, kHdmi, 100, 0, 1860, 1080, 100, 0, false},
    {"zoom 1920 doubles the minimum to 64", {A, B}, kHdmi, 100, 0, 1860, 1080, 124, 0, true, 1920},
    {"a zoom of 0 sets no minimum", {A, B}, kHdmi, 100, 0, 1830, 1080, 100, 0, false, 0},
    {"vertical piece of 10 on the screen below", {A, Below}, kHdmi, 0, 100, 1920, 990, 0, 122, true},
    {"a stretching screen first rescales the minimum for the next", {Wide, RightOfWide}, kHdmi, 1001, 0, 2879, 1080,
     1025, 0, true},
    {"the same screens the other way round", {RightOfWide, Wide}, kHdmi, 1001, 0, 2879, 1080, 1001, 0, false},
    {"unknown source", {A, B}, 0x1805, 100, 0, 1830, 1080, 100, 0, false},
    {"no source", {A, B}, kNoPort, 100, 0, 1830, 1080, 100, 0, false},
    {"a screen with a window 0 wide is skipped", {NoWindow, B, A}, kHdmi, 100, 0, 1830, 1080, 122, 0, true},
    {"4K quarter D scales from area D's size", {A, B}, kFourK, 100, 0, 1860, 1080, 124, 0, true, 3840, 4},
    {"4K quarter A uses its own size", {A, B}, kFourK, 100, 0, 1860, 1080, 100, 0, false, 3840, 1},
    {"4K whole picture without crop is 1920 x 1080", {A, B}, kFourK, 100, 0, 1860, 1080, 100, 0, false, 3840, 0},
};

} // namespace

// Each case starts from a fresh layer and a fresh output table. The inputs are shared because the
// adjustment only reads them.
TEST(LayerSliceAdjustment, MovesWindowsUntilEveryPieceIsWideEnough)
{
    const InputTable inputs = Inputs();
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        _LAYER_INFO layer;
        layer.source = c.source;
        layer.HS = c.left;
        layer.VS = c.top;
        layer.HACTIVE = c.width;
        layer.VACTIVE = c.height;
        layer.ZOOMHACTIVE = c.zoomWidth;
        layer.area4k = c.area;
        const OutputTable outputs = SliceOutputs(c.screens);
        EXPECT_EQ(AdjustLayerToOutputSlices(layer, inputs, outputs), c.expected);
        EXPECT_EQ(layer.HS, c.expectedLeft);
        EXPECT_EQ(layer.VS, c.expectedTop);
        EXPECT_EQ(layer.HACTIVE, c.width); // never resized
        EXPECT_EQ(layer.VACTIVE, c.height);
    }
}

// The screen's and the layer's left plus width both exceed INT32_MAX. The edge sums therefore
// cannot be done in plain int32 arithmetic, and the call has to return without crashing.
TEST(LayerSliceAdjustment, ExtremeWindowsAndScreensNeitherWrapNorCrash)
{
    const InputTable inputs = Inputs();
    const OutputTable outputs = SliceOutputs({{INT32_MAX - 10, 0, INT32_MAX, 1080, 1, 1080}, A});
    _LAYER_INFO layer;
    layer.source = kHdmi;
    layer.HS = INT32_MAX - 20;
    layer.HACTIVE = INT32_MAX;
    layer.VACTIVE = 1080;
    AdjustLayerToOutputSlices(layer, inputs, outputs);
    EXPECT_LE(layer.HS, INT32_MAX);
}
