// The parameter bytes of the commands that carry a screen's settings.
#include "device/protocol/OutputSettingsCommands.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

_SCREEN_INFO Screen()
{
    _SCREEN_INFO s = NewScreenInfo(3, PortId(0x0283)); // port index 3, card 5
    s.windowLeft = 0x1234;
    s.windowTop = 0x0102;
    s.windowWidth = 1920;
    s.windowHeight = 1080;
    s.mosaicLeft = 70000;
    s.mosaicTop = -1;
    s.mosaicWidth = 3840;
    s.mosaicHeight = 2160;
    s.resolutionIndex = 12;
    s.outputWidth = 2560;
    s.outputHeight = 1600;
    s.brightness = 200;
    s.contrast = 255;
    return s;
}

} // namespace

TEST(OutputSettingsCommands, FormatCarriesPortWindowAndMosaicLowByteFirst)
{
    const auto p = OutputFormatParams(Screen());
    const CommandFrame::Params expected = {0x83, 0x02, 1,    12,   0x00, 0x0A, 0x40, 0x06, //
                                           0x34, 0x12, 0x02, 0x01, 0x80, 0x07, 0x38, 0x04, //
                                           0x70, 0x11, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, //
                                           0x00, 0x0F, 0x70, 0x08, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(p, expected);
}

TEST(OutputSettingsCommands, AdjustCarriesKindPortAndStoredLevel)
{
    const auto bright = OutputAdjustParams(Screen(), OutputAdjustKind::Brightness);
    const auto contrast = OutputAdjustParams(Screen(), OutputAdjustKind::Contrast);
    const CommandFrame::Params expectedBright = {0, 0, 0, 0x55, 0x55, 1, 0x83, 0x02, 200, 0, 0x55, 0x55, 0x55, 0x55,
                                                 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                                 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(bright, expectedBright);
    EXPECT_EQ(contrast[2], 1);
    EXPECT_EQ(contrast[8], 255);
    EXPECT_EQ(contrast[9], 0);
}

TEST(OutputSettingsCommands, BlendingFlagsAndZonesHighByteFirst)
{
    _SCREEN_INFO s = Screen();
    s.edgeBlend[0] = {1, 0, 22, 2, 300, 512};  // H1 on, left to right
    s.edgeBlend[1] = {0, 1, 10, 0, 0, 256};    // H2 off, reversed
    s.edgeBlend[2] = {1, 1, 50, 4, 1000, 800}; // V1 on, reversed
    s.edgeBlend[3] = {0, 0, 10, 0, 0, 256};
    const auto p = EdgeBlendingParams(s);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[2], 0b0011'1001);
    const std::uint8_t h1[] = {22, 2, 0x01, 0x2C, 0x02, 0x00};
    const std::uint8_t v1[] = {50, 4, 0x03, 0xE8, 0x03, 0x20};
    EXPECT_TRUE(std::equal(std::begin(h1), std::end(h1), p.begin() + 3));
    EXPECT_TRUE(std::equal(std::begin(v1), std::end(v1), p.begin() + 15));
    for (std::size_t i = 27; i < 32; ++i)
        EXPECT_EQ(p[i], 0x55) << i;
}

TEST(OutputSettingsCommands, GammaTablesAreLowBytesThenPort)
{
    _SCREEN_INFO s = Screen();
    s.userTables[0] = {10, 20, 200, 255};
    s.userTables[3] = {256 + 7, -1, 0, 1};
    const auto p = GammaCurveParams(s);
    const std::uint8_t first[] = {10, 20, 200, 255};
    const std::uint8_t last[] = {7, 0xFF, 0, 1};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), p.begin()));
    EXPECT_TRUE(std::equal(std::begin(last), std::end(last), p.begin() + 12));
    EXPECT_EQ(p[16], 0x55);
    EXPECT_EQ(p[19], 0x55);
    EXPECT_EQ(p[20], 3);
    EXPECT_EQ(p[21], 5);
    EXPECT_EQ(p[22], 0x55);
}
