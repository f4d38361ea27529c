// The remark label's checks against its layer and the screens, its 0x0226
// frame, its picture, and the layer properties' zoom view.
#include "device/tables/OutputTable.h"
#include "layers/LayerLoopbackFixture.h"
#include "layers/WallScreens.h"
#include "layers/LayerPropertyValues.h"
#include "layers/RemarkLabel.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace slate;

namespace {

_LAYER_INFO LayerAt(int left, int top, int width, int height)
{
    // Every layer here is layer 0 on port 0x1000, so only the window differs.
    return test::Layer(0, 0x1000, left, top, width, height);
}

OutputTable Outputs(std::initializer_list<test::WallScreen> screens)
{
    OutputTable outputs;
    test::SetWallScreens(outputs, screens);
    return outputs;
}

} // namespace

TEST(RemarkLabel, ChecksAgainstTheLayerAndTheScreens)
{
    // The second screen's last four values halve positions on it. In "scaled into the second
    // output", a label at (200, 100) inside a layer at 1920 lands at (100, 50).
    const OutputTable two = Outputs({{0, 0, 1920, 1080}, {1920, 0, 1920, 1080, 0, 0, 960, 540}});
    // The second screen starts at 100, so any x from 100 to 1919 lies on both screens.
    const OutputTable overlapping = Outputs({{0, 0, 1920, 1080}, {100, 0, 1920, 1080}});
    // One screen has width 0 and the other height 0, so neither can hold a point.
    const OutputTable emptyMosaic = Outputs({{0, 0, 0, 1080}, {0, 0, 1920, 0}});
    struct Case {
        const char *name;
        _LAYER_INFO layer;
        RemarkGeometry g;
        const OutputTable *outputs;
        RemarkFit fit;
        int output, x, y;
    };
    // Example, "right edge on the layer's": the layer spans 100 to 500 and the label 400 to 500,
    // so it fits at (400, 100) on output 0, and x 301 overflows by a pixel. In "corner in one,
    // body in the next", the label's top-left corner at 1900 decides the output, even though its
    // body runs onto the second screen.
    const Case cases[] = {
        {"right edge on the layer's", LayerAt(100, 100, 400, 200), {300, 0, 100, 20}, &two, RemarkFit::Fits, 0, 400, 100},
        {"one pixel more", LayerAt(100, 100, 400, 200), {301, 0, 100, 20}, &two, RemarkFit::OutOfLayer, -1, 0, 0},
        {"below the layer", LayerAt(100, 100, 400, 200), {0, 190, 100, 20}, &two, RemarkFit::OutOfLayer, -1, 0, 0},
        {"negative window left", LayerAt(-10, 100, 400, 200), {20, 0, 50, 20}, &two, RemarkFit::OutOfLayer, -1, 0, 0},
        {"negative window top", LayerAt(10, -1, 400, 200), {0, 20, 50, 20}, &two, RemarkFit::OutOfLayer, -1, 0, 0},
        {"corner in one, body in the next", LayerAt(1800, 0, 400, 200), {100, 10, 100, 20}, &two, RemarkFit::Fits, 0,
         1900, 10},
        {"scaled into the second output", LayerAt(1920, 0, 400, 200), {200, 100, 100, 20}, &two, RemarkFit::Fits, 1,
         100, 50},
        {"corner in two screens", LayerAt(200, 0, 400, 200), {0, 0, 100, 20}, &overlapping, RemarkFit::OnMoreScreens,
         -1, 0, 0},
        {"no screen holds it", LayerAt(4000, 0, 400, 200), {0, 0, 100, 20}, &two, RemarkFit::NotInScreens, -1, 0, 0},
        {"screens of no size", LayerAt(0, 0, 400, 200), {0, 0, 100, 20}, &emptyMosaic, RemarkFit::NotInScreens, -1, 0,
         0},
    };
    // Only fitting labels carry an output and a position. The −1, 0, 0 in the other cases are
    // never read.
    for (const Case &c : cases) {
        const RemarkPlacement p = PlaceRemark(c.layer, c.g, *c.outputs);
        EXPECT_EQ(p.fit, c.fit) << c.name;
        if (c.fit != RemarkFit::Fits)
            continue;
        EXPECT_EQ(p.output, test::WallScreenPort(c.output)) << c.name;
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
}

TEST(RemarkLabel, GeometryFrame)
{
    RemarkPlacement placement;
    placement.output = 0x1A02;
    placement.x = 0x1234;
    placement.y = 300;
    const CommandFrame::Params p =
        RemarkGeometryParams(placement, {5, 6, 512, 128}, kRemarkOpaque, 0x00332211, kRemarkTranslucent, 0x00665544, 431);
    // Values go low byte first: port 0x1A02 as 02 1A, x 0x1234 as 34 12, y 300 as 2C 01 and layer
    // 431 as AF 01. The colours go as their three low bytes, low byte first.
    const std::uint8_t expected[] = {0x02, 0x1A, 0x00, 0x02, 0x80, 0x00, 0x34, 0x12, 0x2C, 0x01,
                                     7,    0x11, 0x22, 0x33, 4,    0x44, 0x55, 0x66, 0xAF, 0x01};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(p[i], expected[i]) << i;
    // Every byte after the expected ones is the filler 0x55.
    for (std::size_t i = std::size(expected); i < p.size(); ++i)
        EXPECT_EQ(p[i], 0x55) << i;
}

TEST(RemarkLabel, PictureSizes)
{
    const QFont font(QStringLiteral("Arial"));
    // The sizes fit one bit per pixel with rows padded to four bytes. A 512-wide row is 64 bytes,
    // so 64 × 22 = 1408. A 10-wide row still takes 4 bytes, so 4 × 25 = 100. Width 9 and height
    // 129 give no picture.
    EXPECT_EQ(RenderRemarkBits("Hi", font, 10, 25).size(), 100u);
    EXPECT_EQ(RenderRemarkBits("Hi", font, 512, 21).size(), 1344u);
    EXPECT_EQ(RenderRemarkBits("Hi", font, 512, 22).size(), 1408u);
    EXPECT_EQ(RenderRemarkBits("Hi", font, 512, 128).size(), 8192u);
    EXPECT_TRUE(RenderRemarkBits("Hi", font, 9, 20).empty());
    EXPECT_TRUE(RenderRemarkBits("Hi", font, 20, 129).empty());
    // An empty text is all background; a text sets some bits.
    const auto blank = RenderRemarkBits(QString(), font, 64, 20);
    EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](std::uint8_t b) { return b == 0; }));
    QFont big = font;
    big.setPixelSize(18);
    const auto text = RenderRemarkBits("Welcome", big, 128, 20);
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](std::uint8_t b) { return b != 0; }));
    EXPECT_EQ(MeasureRemarkText(QString(), big), QSize());
    EXPECT_GT(MeasureRemarkText("Welcome", big).width(), 20);
}

TEST(LayerPropertyValues, ZoomAndPanAsShown)
{
    _LAYER_INFO l;
    // The defaults show 100 % zoom and no pan. Otherwise zoom is 3840 / width × 100, so 1920 gives
    // 200 and 384 gives 1000. Pan is the position over the free range 3840 − width: 960 / 1920 =
    // 50 % and 3456 / 3456 = 100 %.
    EXPECT_EQ(ZoomViewOf(l).zoomH, 100.0);
    EXPECT_EQ(ZoomViewOf(l).panH, 0.0);
    l.ZOOMHACTIVE = 1920;
    l.ZOOMHS = 960;
    l.ZOOMVACTIVE = 384;
    l.ZOOMVS = 3456;
    EXPECT_EQ(ZoomViewOf(l).zoomH, 200.0);
    EXPECT_EQ(ZoomViewOf(l).panH, 50.0);
    EXPECT_EQ(ZoomViewOf(l).zoomV, 1000.0);
    EXPECT_EQ(ZoomViewOf(l).panV, 100.0);
    // A zoom width of 0 (from a report or a file) shows the whole source.
    l.ZOOMHACTIVE = 0;
    l.ZOOMHS = 384;
    EXPECT_EQ(ZoomViewOf(l).zoomH, 100.0);
    // With zoom width 0 the free range is taken as 3840, so 384 / 3840 gives 10 %.
    EXPECT_EQ(ZoomViewOf(l).panH, 10.0);
    // 12.34 gives 123, with the fraction of a tenth dropped. SteppedEditText reads the leading
    // number, ignores trailing letters, treats empty text as 0 and adds the step.
    EXPECT_EQ(TenthsOf(12.34), 123);
    EXPECT_EQ(TenthsOf(100.0), 1000);
    EXPECT_EQ(SteppedEditText("0", -1), "-1");
    EXPECT_EQ(SteppedEditText("12abc", 1), "13");
    EXPECT_EQ(SteppedEditText("", 1), "1");
}
