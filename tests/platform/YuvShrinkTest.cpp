// A part of a 4:2:0 picture brought down to a smaller size: each pixel is the
// picture pixel nearest to its centre, each chroma sample the one of the
// picture pixel its top left pixel came from; pitches wider than the picture
// are stepped over.
#include "platform/YuvShrink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate::platform;

namespace {

// 8 x 4 pixels, luma 16 * row + column, chroma 100 (U) and 200 (V) plus
// 16 * row + column; every row padded with 0xEE up to its pitch.
struct StepPicture {
    static constexpr int kWidth = 8, kHeight = 4, kYPitch = 12, kUvPitch = 6;
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(kYPitch * kHeight, 0xEE);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(kUvPitch * kHeight / 2, 0xEE);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(kUvPitch * kHeight / 2, 0xEE);

    StepPicture()
    {
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c)
                y[std::size_t(r * kYPitch + c)] = std::uint8_t(16 * r + c);
        for (int r = 0; r < kHeight / 2; ++r)
            for (int c = 0; c < kWidth / 2; ++c) {
                u[std::size_t(r * kUvPitch + c)] = std::uint8_t(100 + 16 * r + c);
                v[std::size_t(r * kUvPitch + c)] = std::uint8_t(200 + 16 * r + c);
            }
    }
    YuvPlanes planes() const { return {y.data(), u.data(), v.data(), kYPitch, kUvPitch, kWidth, kHeight}; }
};

std::vector<std::uint8_t> PlaneRows(const std::uint8_t *plane, int pitch, int width, int height)
{
    std::vector<std::uint8_t> out;
    for (int r = 0; r < height; ++r)
        out.insert(out.end(), plane + r * pitch, plane + r * pitch + width);
    return out;
}

struct ShrinkCase {
    const char *name;
    QRect part;
    int width, height;
    std::vector<std::uint8_t> y, u, v; // row after row
};

TEST(YuvShrink, TakesTheNearestPictureSamples)
{
    const ShrinkCase cases[] = {
        {"whole picture to half", QRect(0, 0, 8, 4), 4, 2, {17, 19, 21, 23, 49, 51, 53, 55}, {100, 102}, {200, 202}},
        {"part at odd offsets", QRect(3, 1, 4, 2), 2, 1, {36, 38}, {118}, {218}},
        // Odd sizes: chroma rounds up, and its samples follow the luma ones'.
        {"odd size",
         QRect(0, 0, 8, 4),
         3,
         3,
         {1, 4, 6, 33, 36, 38, 49, 52, 54},
         {100, 103, 116, 119},
         {200, 203, 216, 219}},
    };
    const StepPicture picture;
    YuvShrink shrink;
    for (const ShrinkCase &c : cases) {
        SCOPED_TRACE(c.name);
        const YuvPlanes &out = shrink.Shrink(picture.planes(), c.part, c.width, c.height);
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        const int chromaWidth = (c.width + 1) / 2, chromaHeight = (c.height + 1) / 2;
        EXPECT_EQ(PlaneRows(out.y, out.yPitch, c.width, c.height), c.y);
        EXPECT_EQ(PlaneRows(out.u, out.uvPitch, chromaWidth, chromaHeight), c.u);
        EXPECT_EQ(PlaneRows(out.v, out.uvPitch, chromaWidth, chromaHeight), c.v);
    }
}

} // namespace
