/*
 * Checks how panels are placed in a main window on a 1366 x 768 screen. PanelHomeRect gives each
 * panel type its home rectangle in the work area from its preferred size. FitClearOf moves a
 * wanted rectangle, and shrinks it if need be, so that it stays inside its bounds and off every
 * bar. WidenClearOf grows a placed panel into free room beside it, and both of those results are
 * also checked against every bar.
 */
#include "workarea/PanelPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace slate {
namespace {

// A 1366 x 768 screen, the main window's work area from x 0, y 60, and the
// navigation bar over its left edge.
const QRect kScreen(0, 0, 1366, 768);
// The work area covers x 0..1149 and y 60..664. The menu bar lies just above it at y 35..59, and
// the navigation bar covers x 0..255 over rows 222..491.
const QRect kWorkArea(0, 60, 1150, 605);
const QRect kMenuBar(0, 35, 1150, 25);
const QRect kNavigationBar(0, 222, 256, 270);

// Layer info keeps its size against the right edge, at x 1150 - 346 = 804, even running past the
// bottom. Output info is stretched to the full 605 rows. Sources take a full-width strip at the
// top, and the layer list and scenes take one at the bottom, at 60 + 605 - height.
TEST(PanelPlacementTest, EachPanelHasItsPlaceInTheWorkArea)
{
    struct Case {
        PanelType type;
        QSize size;
        QRect home;
    } cases[] = {
        {kPanelLayerInfo, {346, 755}, QRect(1150 - 346, 60, 346, 755)},
        {kPanelOutputInfo, {346, 400}, QRect(1150 - 346, 60, 346, 605)},
        {kPanelSources, {1366, 110}, QRect(0, 60, 1150, 110)},
        {kPanelLayerList, {1371, 160}, QRect(0, 60 + 605 - 160, 1150, 160)},
        {kPanelScenes, {700, 190}, QRect(0, 60 + 605 - 190, 1150, 190)},
        {kPanelSceneSwitch, {700, 900}, kWorkArea},
        {kPanelInputInfo, {1371, 750}, kWorkArea},
        {kPanelMultiPreview, {1400, 760}, kWorkArea},
        {kPanelNetworkInputs, {1400, 760}, kWorkArea},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PanelHomeRect(c.type, kWorkArea, c.size), c.home) << c.type;
}

// In "past the bottom", 600 + 300 runs past row 767, so y becomes 768 - 300 = 468. A minimum of
// 1054 x 616 exceeds the 894 x 605 right of the bar, so the rectangle reaches past the work area.
// A minimum of 1270 exceeds the 1366 - 256 = 1110 columns left, so the width falls to 1110.
TEST(PanelPlacementTest, AWindowStaysOnTheScreenAndClearOfTheBars)
{
    const std::vector<QRect> bars{kMenuBar, kNavigationBar};
    struct Case {
        const char *what;
        QRect wanted;
        QSize minimum;
        QRect placed;
        QRect bounds = kScreen;
    } cases[] = {
        {"clear already: unchanged", QRect(400, 100, 300, 200), {0, 0}, QRect(400, 100, 300, 200)},
        {"wider than the screen: as wide as it", QRect(0, 500, 1700, 200), {0, 0}, QRect(0, 500, 1366, 200)},
        {"past the bottom: moved up", QRect(300, 600, 300, 300), {0, 0}, QRect(300, 468, 300, 300)},
        {"over the bar a little: moved right, whole", QRect(200, 250, 600, 300), {600, 300},
         QRect(256, 250, 600, 300)},
        {"over the menu bar and the bar at once: moved past both", QRect(132, 40, 888, 629), {888, 629},
         QRect(256, 60, 888, 629)},
        {"over the menu bar: moved below it", QRect(400, 20, 300, 200), {0, 0}, QRect(400, 60, 300, 200)},
        {"the whole work area: what lies right of the bar", kWorkArea, {300, 300}, QRect(256, 60, 1150 - 256, 605)},
        {"the work area, the part right of the bar narrower than its minimum: past the work area's edge", kWorkArea,
         {1054, 616}, QRect(256, 60, 1054, 616)},
        {"no room at all: its minimum gives way", QRect(0, 60, 1366, 708), {1270, 600},
         QRect(256, 60, 1366 - 256, 708)},
        {"a strip a little over the bar: moved below it", QRect(0, 475, 1150, 190), {700, 150},
         QRect(0, 492, 1150, 190)},
        {"the same kept in the work area: what lies below the bar", QRect(0, 475, 1150, 190), {700, 150},
         QRect(0, 492, 1150, 173), kWorkArea},
    };
    // In the last case the strip moves to row 492, below the bar, and its bottom is held to the
    // work area's row 664, giving height 173.
    for (const Case &c : cases) {
        const QRect placed = FitClearOf(c.wanted, c.bounds, bars, c.minimum);
        EXPECT_EQ(placed, c.placed) << c.what;
        EXPECT_TRUE(c.bounds.contains(placed)) << c.what;
        for (const QRect &bar : bars)
            EXPECT_FALSE(placed.intersects(bar)) << c.what;
    }
}

// A panel at x 800 within the bar's rows grows left only to x 256. One at y 500, below the bar's
// last row 491, grows left past it to 1366 - 1300 = 66.
TEST(PanelPlacementTest, APanelWidensIntoTheFreeRoomBesideIt)
{
    const std::vector<QRect> bars{kMenuBar, kNavigationBar};
    struct Case {
        const char *what;
        QRect placed;
        int width;
        QRect widened;
    } cases[] = {
        {"wide enough already: unchanged", QRect(256, 60, 894, 605), 800, QRect(256, 60, 894, 605)},
        {"to the right, past the work area's edge", QRect(256, 60, 894, 605), 1270 - 160, QRect(256, 60, 1110, 605)},
        {"no further than the screen's edge", QRect(256, 60, 894, 605), 1270, QRect(256, 60, 1110, 605)},
        {"to the left where the right is taken, never over the bar", QRect(800, 300, 566, 100), 1300,
         QRect(256, 300, 1110, 100)},
        {"below the bar's rows: past where the bar is", QRect(800, 500, 566, 100), 1300, QRect(66, 500, 1300, 100)},
        {"both ways, the bar stops it", QRect(600, 300, 300, 100), 2000, QRect(256, 300, 1110, 100)},
    };
    for (const Case &c : cases) {
        const QRect widened = WidenClearOf(c.placed, c.width, kScreen, bars);
        EXPECT_EQ(widened, c.widened) << c.what;
        for (const QRect &bar : bars)
            EXPECT_FALSE(widened.intersects(bar)) << c.what;
    }
}

// The empty rectangle is ignored and the menu bar ends at row 59, one above the work area, so the
// work area comes back unchanged.
TEST(PanelPlacementTest, AHiddenBarIsNoObstacle)
{
    const std::vector<QRect> bars{QRect(), kMenuBar};
    EXPECT_EQ(FitClearOf(kWorkArea, kScreen, bars, {0, 0}), kWorkArea);
}

} // namespace
} // namespace slate
