/*
 * Checks the fixed tables and start values used for screens and layers. These are a new screen's
 * defaults, the rectangles of a screen grid, the resolution list and custom-size check, the gamma
 * choices, and a fresh layer record. Each test calls plain functions or builds a record and
 * compares values, with no shared state between tests.
 */
#include "device/tables/GammaTable.h"
#include "device/tables/LayerInfo.h"
#include "device/tables/ResolutionTable.h"
#include "device/tables/ScreenInfo.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

TEST(ScreenInfo, NewScreenStartValues)
{
    const _SCREEN_INFO s = NewScreenInfo(3, 0x0081);
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.name, "Screen-3");
    EXPECT_EQ(QRect(s.windowLeft, s.windowTop, s.windowWidth, s.windowHeight), QRect(0, 0, 1920, 1080));
    // The mosaic rectangle starts one screen width and height from the origin, at 1920,1080.
    EXPECT_EQ(s.mosaicRect(), QRect(1920, 1080, 1920, 1080));
    EXPECT_EQ(s.outputPortId(), 0x0081);
    EXPECT_EQ(s.brightness, 128);
    EXPECT_EQ(s.contrast, 128);
    EXPECT_EQ(s.onOff, 1);
    EXPECT_EQ(s.resolutionIndex, 0);
    for (const auto &zone : s.edgeBlend)
        EXPECT_EQ(zone, (EdgeBlendSetting{0, 0, 10, 0, 0, 256}));
    for (const auto &table : s.userTables)
        EXPECT_EQ(table, UserTablePoints{});
    EXPECT_EQ(s.splitType, 0);
    EXPECT_EQ(s.topSeam + s.bottomSeam + s.leftSeam + s.rightSeam, 0);
}

TEST(ScreenInfo, GridRectangles)
{
    const auto one = ScreenGridRects({1, 1, 0, 0, 0, 0});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QRect(1920, 1080, 1920, 1080));

    // Rectangles run row by row with three per row here, so index 3 starts the second row back at
    // left 1920.
    const auto grid = ScreenGridRects({2, 3, 10, 20, 30, 40});
    ASSERT_EQ(grid.size(), 6u);
    // Index 1 starts at 3880, which is 40 past the first screen's right edge at 3840. Index 5,
    // third in its row, sits a further 1960 along at 5840.
    EXPECT_EQ(grid[1].left(), 3880);
    EXPECT_EQ(grid[3].left(), 1920);
    // The second row's top, 2220, is 60 below the first row's bottom at 2160.
    EXPECT_EQ(grid[3].top(), 2220);
    EXPECT_EQ(grid[5], QRect(3920 + 1920, 2220, 1920, 1080));

    // A zero count yields no rectangles.
    EXPECT_TRUE(ScreenGridRects({0, 3, 0, 0, 0, 0}).empty());
}

TEST(ResolutionTable, RowsAndLookups)
{
    const auto rows = ResolutionTable();
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].name, QString::fromUtf8("1920\xC3\x97" "1080 60Hz"));
    ASSERT_NE(FindResolution(10), nullptr);
    EXPECT_EQ(FindResolution(10)->name, "1080i 60Hz");
    // Index 12 has a row with width 0. Index 13 and above have none.
    EXPECT_EQ(FindResolution(12)->width, 0);
    EXPECT_EQ(FindResolution(13), nullptr);
    EXPECT_EQ(FindResolution(0x81), nullptr);
    EXPECT_EQ(FindResolution(256), nullptr);
}

TEST(ResolutionTable, CustomResolutionTest)
{
    struct Case {
        int width, height;
        bool valid;
    } cases[] = {
        {1920, 1080, true},  {1440, 1440, true},  {2560, 816, true},  {2080, 1105, true}, {2081, 1105, false},
        {2080, 1106, false}, {1920, 1200, false}, {2350, 980, true},  {2355, 980, false}, {3000, 1080, false},
        {1024, 600, false},  {256, 642, true},    {255, 700, false},
    };
    // The cases straddle the accepted sizes: 2080×1105 passes, while one more in either dimension
    // fails.
    for (const auto &c : cases)
        EXPECT_EQ(IsValidResolution(c.width, c.height), c.valid) << c.width << "x" << c.height;
}

TEST(GammaTable, CodesAndTexts)
{
    const auto choices = GammaChoices();
    // The checks fit codes stepping by one from 10, with text code/10: index 12 is code 22, shown
    // as "2.2", and the 41st choice is "5.0".
    ASSERT_EQ(choices.size(), 41u);
    EXPECT_EQ(choices.front().code, 10);
    EXPECT_EQ(choices.front().text, "1.0");
    EXPECT_EQ(choices[12].code, 22);
    EXPECT_EQ(choices[12].text, "2.2");
    EXPECT_EQ(choices.back().text, "5.0");
}

TEST(LayerInfo, FreshRecord)
{
    const _LAYER_INFO layer;
    // A fresh layer has no source port, a 1920×1080 area at the origin, 3840 zoom sizes, and is
    // closed.
    EXPECT_EQ(layer.sourcePort(), kNoPort);
    EXPECT_EQ(QRect(layer.HS, layer.VS, layer.HACTIVE, layer.VACTIVE), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(layer.ZOOMHACTIVE, 3840);
    EXPECT_EQ(layer.ZOOMVACTIVE, 3840);
    EXPECT_FALSE(layer.isOpen());
}

TEST(LayerInfo, AnyNonZeroOnOffIsOpen)
{
    // The decoder keeps the low four bits of the on/off byte.
    for (const std::uint8_t onOff : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(15)}) {
        _LAYER_INFO layer;
        layer.onOff = onOff;
        // Values 1, 2 and 15 each count as open.
        EXPECT_TRUE(layer.isOpen()) << int(onOff);
    }
}

} // namespace
