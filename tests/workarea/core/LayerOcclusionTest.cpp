// What of a layer the opaque layers above it leave to paint: whole side bands
// come off, anything else stays to be painted over.
#include "workarea/LayerOcclusion.h"

#include <QRegion>

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// One layer added before the lower one, so lying above it: its rectangle and whether it hides what
// is under it.
struct Above {
    QRect rect;
    bool opaque;
};

// Each case adds its layers above first and the lower layer last, then checks what is left of the
// lower layer. In "left band, full height" the layer above spans x 40..199 and y 90..209, so it
// covers every row 100..199 of columns 100..199. Those columns come off, leaving x 200..299,
// QRect(200, 100, 100, 100). In "two sides" the second layer also takes x 280..299, leaving width
// 80.
TEST(LayerOcclusion, OpaqueLayersAboveTakeOffWholeSideBands)
{
    const QRect lower(100, 100, 200, 100); // x 100..299, y 100..199
    // A layer that covers only part of the height, sits inside, is not opaque or starts at x 300
    // (one past the lower layer's last column 299) leaves the lower layer whole to be painted
    // over.
    const struct {
        const char *name;
        std::vector<Above> above;
        QRect visible;
    } cases[] = {
        {"nothing above", {}, lower},
        {"left band, full height", {{{40, 90, 160, 120}, true}}, QRect(200, 100, 100, 100)},
        {"right band, full height", {{{250, 100, 300, 100}, true}}, QRect(100, 100, 150, 100)},
        {"top band, full width", {{{100, 50, 200, 80}, true}}, QRect(100, 130, 200, 70)},
        {"bottom band, full width", {{{0, 190, 400, 50}, true}}, QRect(100, 100, 200, 90)},
        {"covered whole", {{{0, 0, 1000, 1000}, true}}, QRect()},
        {"two sides", {{{40, 90, 160, 120}, true}, {{280, 100, 50, 100}, true}}, QRect(200, 100, 80, 100)},
        {"not the full height: painted over", {{{40, 120, 160, 40}, true}}, lower},
        {"inside: painted over", {{{150, 120, 50, 50}, true}}, lower},
        {"not opaque (a video window, a frame)", {{{40, 90, 160, 120}, false}}, lower},
        {"beside, not over", {{{300, 100, 50, 100}, true}}, lower},
        {"past the area's edge", {{{40, 90, 160, 120}, true}, {{600, 0, 50, 50}, true}}, QRect(200, 100, 100, 100)},
    };
    LayerOcclusion occlusion; // reused: each paint starts over
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset drops the previous case's layers, so numbering starts again from 0 and the lower
        // layer's number equals the count of layers above it.
        occlusion.Reset(QRect(0, 0, 640, 480));
        for (const Above &a : c.above)
            occlusion.Add(a.rect, a.opaque);
        // Add returns numbers in call order, and layers added earlier count as above those added
        // later.
        const int number = occlusion.Add(lower, true);
        EXPECT_EQ(occlusion.Visible(number), c.visible);
        for (int above = 0; above < number; ++above) // nothing hides the ones above
            EXPECT_EQ(occlusion.Visible(above), c.above[std::size_t(above)].rect.intersected(QRect(0, 0, 640, 480)));
    }
}

// The area is x 150..249. The top layer, x 0..179, is cut to 150..179, width 30. The lower one, x
// 100..299, is cut to 150..249 and loses the full-height band 150..179 to the top layer, leaving
// 180..249, width 70.
TEST(LayerOcclusion, OnlyThePaintedAreaCounts)
{
    LayerOcclusion occlusion;
    occlusion.Reset(QRect(150, 0, 100, 480));
    const int top = occlusion.Add(QRect(0, 100, 180, 100), true);
    const int lower = occlusion.Add(QRect(100, 100, 200, 100), true);
    EXPECT_EQ(occlusion.Visible(top), QRect(150, 100, 30, 100));
    EXPECT_EQ(occlusion.Visible(lower), QRect(180, 100, 70, 100));
    EXPECT_EQ(occlusion.Visible(7), QRect()); // no such layer
}

// The background goes where no opaque layer paints: exactly the area less
// the opaque layers, each pixel once.
TEST(LayerOcclusion, UncoveredIsTheAreaLessTheOpaqueLayers)
{
    const QRect area(10, 20, 300, 200);
    const struct {
        const char *name;
        std::vector<Above> layers;
    } cases[] = {
        {"no layers", {}},
        {"one inside", {{{50, 60, 100, 40}, true}}},
        {"one past two edges", {{{0, 0, 100, 100}, true}}},
        {"covers it all", {{{0, 0, 1000, 1000}, true}}},
        {"not opaque: counts for nothing", {{{50, 60, 100, 40}, false}}},
        {"overlapping", {{{50, 60, 100, 40}, true}, {{120, 80, 100, 100}, true}}},
        {"touching side by side, same height", {{{50, 60, 100, 40}, true}, {{150, 60, 100, 40}, true}}},
        {"one inside another", {{{50, 60, 200, 100}, true}, {{80, 80, 20, 20}, true}}},
        {"a row of layers with gaps, two rows",
         {{{12, 30, 90, 50}, true}, {{104, 30, 90, 50}, true}, {{196, 30, 90, 50}, true},
          {{12, 82, 90, 50}, true}, {{104, 82, 90, 50}, true}, {{196, 82, 90, 50}, false}}},
        {"staircase", {{{10, 20, 50, 50}, true}, {{40, 50, 50, 50}, true}, {{70, 80, 50, 50}, true}}},
        {"outside", {{{400, 300, 10, 10}, true}}},
    };
    LayerOcclusion occlusion;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        occlusion.Reset(area);
        // The expected background is built by QRegion subtraction, leaving out non-opaque layers.
        QRegion expected(area);
        for (const Above &a : c.layers) {
            occlusion.Add(a.rect, a.opaque);
            if (a.opaque)
                expected -= a.rect;
        }
        QRegion got;
        // When the union matches and the summed areas equal the expected region's area, no two
        // returned rectangles can overlap.
        long long pixels = 0;
        for (const QRect &r : occlusion.Uncovered()) {
            ASSERT_FALSE(r.isEmpty());
            got += r;
            pixels += (long long)r.width() * r.height();
        }
        EXPECT_EQ(got, expected);
        long long expectedPixels = 0;
        // QRegion's rectangles never overlap, so their summed area is the region's area.
        for (const QRect &r : expected)
            expectedPixels += (long long)r.width() * r.height();
        EXPECT_EQ(pixels, expectedPixels); // no pixel filled twice
    }
    // An empty area leaves nothing to fill.
    occlusion.Reset(QRect());
    EXPECT_TRUE(occlusion.Uncovered().empty());
}

} // namespace
