// What of a layer the opaque layers above it leave to paint: whole side bands
// come off, anything else stays to be painted over.
#include "workarea/LayerOcclusion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

struct Above {
    QRect rect;
    bool opaque;
};

TEST(LayerOcclusion, OpaqueLayersAboveTakeOffWholeSideBands)
{
    const QRect lower(100, 100, 200, 100); // x 100..299, y 100..199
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
        occlusion.Reset(QRect(0, 0, 640, 480));
        for (const Above &a : c.above)
            occlusion.Add(a.rect, a.opaque);
        const int number = occlusion.Add(lower, true);
        EXPECT_EQ(occlusion.Visible(number), c.visible);
        for (int above = 0; above < number; ++above) // nothing hides the ones above
            EXPECT_EQ(occlusion.Visible(above), c.above[std::size_t(above)].rect.intersected(QRect(0, 0, 640, 480)));
    }
}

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

} // namespace
