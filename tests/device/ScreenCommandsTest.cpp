// The parameter bytes of the commands that carry a screen to the processor.
#include "device/protocol/ScreenCommands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// Widens the parameter bytes to ints so expectations can be written as plain integer lists.
std::vector<int> ParamBytes(const CommandFrame::Params &p) { return {p.begin(), p.end()}; }

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<int> Repeat(int value, int count) { return std::vector<int>(std::size_t(count), value); }

// Output index 3 on card 1, with type bits that never reach the split bytes.
constexpr PortId kPort = MakePortId(3, 1, PortType::OutHdBaseT);

// The four tables come first as 16 bytes, one low byte per point. Then come four 0x55, the port
// split as index 3 and card 1, and ten 0x55 of padding.
TEST(ScreenCommands, GammaCurveCarriesTheLowBytesOfTheFourTables)
{
    _SCREEN_INFO s = NewScreenInfo(1, kPort);
    s.userTables[0] = {10, 20, 30, 40};
    EXPECT_EQ(ParamBytes(GammaCurveParams(s)),
              Concat({{0x0A, 0x14, 0x1E, 0x28}, Repeat(0, 12), Repeat(0x55, 4), {0x03, 0x01}, Repeat(0x55, 10)}));

    // Only the low byte survives: 256 becomes 0x00 and -1 becomes 0xFF, at bytes 12 to 15 for the
    // fourth table.
    s.userTables[3] = {255, 0, 256, -1};
    const auto p = GammaCurveParams(s);
    EXPECT_EQ(ParamBytes(p)[12], 0xFF);
    EXPECT_EQ(ParamBytes(p)[14], 0x00);
    EXPECT_EQ(ParamBytes(p)[15], 0xFF);
}

TEST(ScreenCommands, EdgeBlendingPacksFlagsAndBigEndianSizes)
{
    _SCREEN_INFO s = NewScreenInfo(1, kPort);
    // The split port and one flag byte come first. Each zone then takes six bytes: gamma code (22
    // = 0x16), the fourth setting, and the last two settings as big-endian 16-bit values (256 =
    // 0x01 0x00). Five 0x55 close the list.
    s.edgeBlend[0] = {1, 1, 22, 2, 0, 256};
    EXPECT_EQ(ParamBytes(EdgeBlendingParams(s)),
              Concat({{0x03, 0x01, 0x03, 0x16, 0x02, 0x00, 0x00, 0x01, 0x00},
                      {0x0A, 0x00, 0x00, 0x00, 0x01, 0x00},
                      {0x0A, 0x00, 0x00, 0x00, 0x01, 0x00},
                      {0x0A, 0x00, 0x00, 0x00, 0x01, 0x00},
                      Repeat(0x55, 5)}));

    struct Case {
        int zone;
        EdgeBlendSetting setting;
        int flags;
        int at; // first byte of the zone's gamma code
    };
    // Zone n owns flag bits 2n and 2n+1 for its first and second settings, so zone 1's second
    // setting gives 0x08 and zone 2's pair gives 0x30.
    const Case cases[] = {
        {0, {1, 0, 10, 0, 300, 512}, 0x01, 3},
        {1, {0, 1, 10, 0, 300, 512}, 0x08, 9},
        {2, {1, 1, 10, 0, 300, 512}, 0x30, 15},
        {3, {7, 9, 10, 0, 300, 512}, 0xC0, 21}, // any non-zero value sets its bit
    };
    for (const Case &c : cases) {
        _SCREEN_INFO one = NewScreenInfo(1, kPort);
        one.edgeBlend[std::size_t(c.zone)] = c.setting;
        const auto b = ParamBytes(EdgeBlendingParams(one));
        EXPECT_EQ(b[2], c.flags) << c.zone;
        // Bytes at+2 to at+5 hold 300 and 512 as big-endian pairs: 0x01 0x2C and 0x02 0x00.
        EXPECT_EQ((std::vector<int>{b.begin() + c.at + 2, b.begin() + c.at + 6}),
                  (std::vector<int>{0x01, 0x2C, 0x02, 0x00}))
            << c.zone;
    }
}

TEST(ScreenCommands, OutputFormatIsLittleEndianWithThePortWhole)
{
    _SCREEN_INFO s = NewScreenInfo(1, kPort);
    s.windowLeft = 0x1234;
    s.mosaicLeft = 70000;
    s.mosaicTop = -2;
    s.resolutionIndex = 12;
    s.outputWidth = 2080;
    s.outputHeight = 1105;
    const auto b = ParamBytes(OutputFormatParams(s));
    // Width 2080 is 0x0820, sent as 0x20 0x08. mosaicLeft 70000 (0x11170) and mosaicTop -2 take
    // four little-endian bytes each, while the window and mosaic sizes take two.
    EXPECT_EQ(b, Concat({{kPort & 0xFF, kPort >> 8, 1, 12, 0x20, 0x08, 0x51, 0x04},
                         {0x34, 0x12, 0, 0, 0x80, 0x07, 0x38, 0x04},
                         {0x70, 0x11, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF},
                         {0x80, 0x07, 0x38, 0x04},
                         Repeat(0x55, 4)}));
}

TEST(ScreenCommands, OutputAdjustCarriesOneLevel)
{
    // The last two arguments give brightness 200 and contrast 90, as the two checks read them
    // back.
    _SCREEN_INFO s = NewScreenInfo(1, kPort, 200, 90);
    const auto head = [&](OutputLevel level, int value) {
        // The level code is third, screen id 1 sixth, then the port low and high bytes, the level
        // value and a zero.
        return Concat({{0, 0, int(level), 0x55, 0x55, 1, kPort & 0xFF, kPort >> 8, value, 0}, Repeat(0x55, 22)});
    };
    EXPECT_EQ(ParamBytes(OutputAdjustParams(s, OutputLevel::Brightness)), head(OutputLevel::Brightness, 200));
    EXPECT_EQ(ParamBytes(OutputAdjustParams(s, OutputLevel::Contrast)), head(OutputLevel::Contrast, 90));
}

} // namespace
