// The painted sink converts with BT.601 (limited range, saturated at both
// ends) and paints black only where the picture does not cover the surface:
// a picture that covered it once leaves nothing behind when it covers less.
#include "workarea/preview/PaintedPreviewSink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// 352 x 240 of one colour.
struct FlatYuv {
    std::vector<std::uint8_t> y, u, v;
    FlatYuv(std::uint8_t luma, std::uint8_t cb, std::uint8_t cr)
        : y(352 * 240, luma), u(176 * 120, cb), v(176 * 120, cr)
    {
    }
    platform::YuvPlanes planes() const { return {y.data(), u.data(), v.data(), 352, 176, 352, 240}; }
};

// A surface of 20 x 10 pixels showing the whole picture at `scaleX`.
std::shared_ptr<CellVideoSink> PaintedTile(float scaleX)
{
    auto surface = std::make_shared<CellVideoSink>(1);
    surface->window = 1;
    surface->width = 20;
    surface->height = 10;
    surface->scaleX = scaleX;
    surface->scaleY = 10.0f / 240.0f;
    return surface;
}

void DrawFlat(PaintedPreviewSink &sink, CellVideoSink &surface, const FlatYuv &picture)
{
    std::lock_guard lock(surface.mutex());
    sink.Draw(surface, picture.planes());
}

struct ColourCase {
    std::uint8_t y, u, v;
    QRgb rgb;
};

TEST(PaintedPreviewSink, ConvertsWithTheLimitedRangeAndSaturates)
{
    const ColourCase cases[] = {
        {16, 128, 128, qRgb(0, 0, 0)},
        {235, 128, 128, qRgb(255, 255, 255)},
        {81, 90, 240, qRgb(255, 0, 0)},
        // Beyond the range on both sides: each channel held at 0 or 255.
        {255, 128, 255, qRgb(255, 175, 255)},
        {0, 0, 0, qRgb(0, 135, 0)},
    };
    PaintedPreviewSink sink;
    const auto surface = PaintedTile(20.0f / 352.0f);
    for (const ColourCase &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.y) << "," << int(c.u) << "," << int(c.v));
        DrawFlat(sink, *surface, FlatYuv(c.y, c.u, c.v));
        const QImage image = PaintedPreviewSink::Snapshot(*surface);
        ASSERT_EQ(image.size(), QSize(20, 10));
        EXPECT_EQ(image.pixel(0, 0), c.rgb);
        EXPECT_EQ(image.pixel(19, 9), c.rgb);
    }
}

TEST(PaintedPreviewSink, BlackWhereThePictureStopsCovering)
{
    PaintedPreviewSink sink;
    const FlatYuv red(81, 90, 240), white(235, 128, 128);
    const auto surface = PaintedTile(10.0f / 352.0f); // the left half
    DrawFlat(sink, *surface, red);
    QImage image = PaintedPreviewSink::Snapshot(*surface);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 5), qRgb(0, 0, 0));

    surface->scaleX = 20.0f / 352.0f; // all of it
    DrawFlat(sink, *surface, white);
    image = PaintedPreviewSink::Snapshot(*surface);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 255, 255));

    surface->scaleX = 10.0f / 352.0f;
    DrawFlat(sink, *surface, red);
    image = PaintedPreviewSink::Snapshot(*surface);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(15, 5), qRgb(0, 0, 0));
}

} // namespace
