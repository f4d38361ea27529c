// Replies about ports, signals, layers, screens and multi-preview: frame bytes
// in, (key, record) list out.
#include "ReplyTestSupport.h"

#include "device/protocol/ReplyIds.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

// Builds the port record a port-info reply is expected to yield: the port id, its index in the
// series and the series total. Other fields keep their defaults.
_PORT_INFO ReplyPort(PortId id, std::uint32_t index, std::uint32_t total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = index;
    port.total = total;
    return port;
}

// A port frame puts the total in P[0..1] and the first index in P[2..3], both low byte first. Then
// come four-byte entries from P[4], whose first two bytes are the id (0x01, 0x18 gives 0x1801).
// Records run from the first index to the total, at most six per reply. So 3 - 0 gives three
// although a fourth entry sits at P[16], 8 - 6 gives two, 2 - 2 gives none, 180 - 0 gives six and
// 300 - 298 gives two. A total of 0xFFFF gives nothing.
std::vector<Case> PortCases()
{
    return {
        {"three ports from the first",
         ReplyFrame(RPL_INPUT_PORT_INFO, {{0, 3}, {2, 0}, {4, 0x01}, {5, 0x18}, {8, 0x02}, {9, 0x18}, {12, 0x03},
                                          {13, 0x18}, {16, 0x04}, {17, 0x18}}),
         {Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0x1801, 0, 3)), Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0x1802, 1, 3)),
          Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0x1803, 2, 3))}},
        {"series tail from index six",
         ReplyFrame(RPL_OUTPUT_PORT_INFO, {{0, 8}, {2, 6}, {4, 0x10}, {8, 0x11}, {12, 0x12}}),
         {Delivered(RPL_OUTPUT_PORT_INFO, ReplyPort(0x0010, 6, 8)), Delivered(RPL_OUTPUT_PORT_INFO, ReplyPort(0x0011, 7, 8))}},
        {"first past the total", ReplyFrame(RPL_INPUT_PORT_INFO, {{0, 2}, {2, 2}}), {}},
        {"a full reply of six", ReplyFrame(RPL_INPUT_PORT_INFO, {{0, 180}, {2, 0}}),
         {Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 0, 180)), Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 1, 180)),
          Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 2, 180)), Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 3, 180)),
          Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 4, 180)), Delivered(RPL_INPUT_PORT_INFO, ReplyPort(0, 5, 180))}},
        // Its handler keeps what fits and tells the rest: the list is delivered whole.
        {"more outputs than the program keeps", ReplyFrame(RPL_OUTPUT_PORT_INFO, {{0, 0x2C}, {1, 0x01}, {2, 0x2A}, {3, 0x01}}),
         {Delivered(RPL_OUTPUT_PORT_INFO, ReplyPort(0, 298, 300)), Delivered(RPL_OUTPUT_PORT_INFO, ReplyPort(0, 299, 300))}},
        {"more inputs than the sources panel holds", ReplyFrame(RPL_INPUT_PORT_INFO, {{0, 0xFF}, {1, 0xFF}}), {}},
    };
}

// The expected decoding of LayerFrame apart from the id. Each value traces to fixed bytes read low
// byte first: source 0x1802 from P[0..1], ZOOMHACTIVE 3840 from P[6]=0x00, P[7]=0x0F, and VACTIVE
// 1080 from P[22]=0x38, P[23]=0x04. No other field uses P[16]=0x01, which yields VS 0x010000.
_LAYER_INFO ReportedLayer(int id)
{
    _LAYER_INFO layer;
    layer.id = id;
    layer.source = 0x1802;
    layer.HS = 100;
    layer.VS = 0x010000;
    layer.HACTIVE = 1920;
    layer.VACTIVE = 1080;
    // onOff is the low nibble of P[26] and area4k the high nibble, so the default 0x31 gives 1 and
    // 3.
    layer.onOff = 1;
    layer.ZOOMHS = 10;
    layer.ZOOMVS = 20;
    layer.ZOOMHACTIVE = 3840;
    layer.ZOOMVACTIVE = 1920;
    layer.transparency = 0x80;
    layer.area4k = 3;
    return layer;
}

// Id and total are interleaved from P[27] as total high, id high, total low, id low. So (0x01,
// 0x2C) is id 300 and (0x01, 0xB0) is total 432.
CommandFrame LayerFrame(int idHigh, int idLow, int totalHigh, int totalLow, int onOffByte = 0x31)
{
    return ReplyFrame(RPL_LAYER, {{0, 0x02}, {1, 0x18}, {2, 10}, {4, 20}, {6, 0x00}, {7, 0x0F}, {8, 0x80},
                                  {9, 0x07}, {10, 100}, {16, 0x01}, {18, 0x80}, {19, 0x07}, {22, 0x38},
                                  {23, 0x04}, {26, onOffByte}, {27, totalHigh}, {28, idHigh}, {29, totalLow},
                                  {30, idLow}, {31, 0x80}});
}

// Id 431 passes, but id 432, total 0x01B1 = 433, or area 5 from onOffByte 0x51 each drop the
// reply. A layer error is delivered only when P[0] is 1, with the id in P[1..2] low byte first
// (0x012C = 300); id 432 is dropped there too.
std::vector<Case> LayerCases()
{
    return {
        {"layer with its total", LayerFrame(0x01, 0x2C, 0x01, 0xB0),
         {Delivered(RPL_LAYER, LayerReply{ReportedLayer(300), 432})}},
        {"last layer id", LayerFrame(0x01, 0xAF, 0x01, 0xB0),
         {Delivered(RPL_LAYER, LayerReply{ReportedLayer(431), 432})}},
        {"layer id 432", LayerFrame(0x01, 0xB0, 0x01, 0xB0), {}},
        {"total above the layer count", LayerFrame(0x00, 0x01, 0x01, 0xB1), {}},
        {"4K area 5", LayerFrame(0x00, 0x01, 0x00, 0x02, 0x51), {}},
        {"layer error reported", ReplyFrame(RPL_LAYER_ERROR, {{0, 1}, {1, 0x2C}, {2, 0x01}}),
         {Delivered(RPL_LAYER_ERROR, LayerErrorReply{300})}},
        {"no layer error", ReplyFrame(RPL_LAYER_ERROR, {{0, 0}, {1, 5}}), {}},
        {"layer error for a layer that cannot exist", ReplyFrame(RPL_LAYER_ERROR, {{0, 1}, {1, 0xB0}, {2, 0x01}}),
         {}},
    };
}

// The expected decoding of ScreenFrame. outputPort 0x0081 comes from P[0..1], onOff from P[2],
// resolutionIndex from P[3], and mosaicLeft 0x012345 from P[13..15], low byte first. mosaicWidth
// and mosaicHeight instead go high byte first, from P[19..20]=0x07, 0x80 and P[21..22]=0x04, 0x38.
_SCREEN_INFO ReportedScreen()
{
    _SCREEN_INFO s;
    s.windowLeft = 0x234;
    s.windowTop = 0xA56;
    s.windowWidth = 0x780;
    s.windowHeight = 0x438;
    s.mosaicLeft = 0x012345;
    s.mosaicTop = 0x000438;
    s.mosaicWidth = 1920;
    s.mosaicHeight = 1080;
    s.outputPort = 0x0081;
    s.brightness = 200;
    s.contrast = 100;
    s.onOff = 1;
    s.resolutionIndex = 3;
    s.outputWidth = 1920;
    s.outputHeight = 1080;
    return s;
}

_LOGO_INFO Logo(PortId port, int choice, int r, int g, int b, int mask, std::array<int, 3> load = {})
{
    _LOGO_INFO logo;
    logo.port = port;
    logo.choice = choice;
    logo.red = std::uint8_t(r);
    logo.green = std::uint8_t(g);
    logo.blue = std::uint8_t(b);
    logo.slotMask = std::uint8_t(mask);
    logo.loadValues = load;
    return logo;
}

// The logo rides in the same frame: choice in P[23], colour in P[24..26] and slot mask 5 in P[31].
// Brightness and contrast sit in P[27] and P[29].
CommandFrame ScreenFrame(int logoChoice)
{
    // Window 0x234, 0xA56 shares byte 9 (low nibble 2, high nibble A);
    // 1920 x 1080 of window and output share bytes 12 and 6 (0x47).
    return ReplyFrame(RPL_SCREEN, {{0, 0x81}, {1, 0x00}, {2, 1}, {3, 3}, {4, 0x80}, {5, 0x38}, {6, 0x47},
                                   {7, 0x34}, {8, 0x56}, {9, 0xA2}, {10, 0x80}, {11, 0x38}, {12, 0x47},
                                   {13, 0x45}, {14, 0x23}, {15, 0x01}, {16, 0x38}, {17, 0x04}, {19, 0x07},
                                   {20, 0x80}, {21, 0x04}, {22, 0x38}, {23, logoChoice}, {24, 0x11}, {25, 0x22},
                                   {26, 0x33}, {27, 200}, {29, 100}, {31, 0x05}});
}

// One screen frame yields the screen and then a logo keyed RPL_LOGO_INFO, whose port is the
// screen's 0x0081; choice 5 drops only the logo. A standalone logo reply takes its port from
// P[0..1], colour from P[5..7], mask from P[8], choice from P[9] and loads from P[10..12]. P[2..4]
// are unused, and choice 5 drops the whole reply.
std::vector<Case> ScreenCases()
{
    return {
        {"screen then logo", ScreenFrame(2),
         {Delivered(RPL_SCREEN, ReportedScreen()), Delivered(RPL_LOGO_INFO, Logo(0x0081, 2, 0x11, 0x22, 0x33, 5))}},
        {"screen with a logo choice out of range", ScreenFrame(5), {Delivered(RPL_SCREEN, ReportedScreen())}},
        {"logo report",
         ReplyFrame(RPL_LOGO_INFO, {{0, 0x02}, {1, 0x08}, {2, 9}, {3, 9}, {4, 9}, {5, 1}, {6, 2}, {7, 3}, {8, 6},
                                    {9, 4}, {10, 7}, {11, 8}, {12, 9}}),
         {Delivered(RPL_LOGO_INFO, Logo(0x0802, 4, 1, 2, 3, 6, {7, 8, 9}))}},
        {"logo report with choice 5", ReplyFrame(RPL_LOGO_INFO, {{9, 5}}), {}},
    };
}

// Only window 4 is filled; every other window keeps the kMpipWindowNotReported id. Values are read
// high byte first, so HS 0x0102 comes from P[4..5] and HAC 640 from P[8]=0x02, P[9]=0x80.
_MPIP_INFO WindowFourInfo()
{
    _MPIP_INFO info;
    info.MPREVIEWTYPE = 64;
    for (auto &w : info.windows)
        w.ID = kMpipWindowNotReported;
    _MPIP_WINDOW &w = info.windows[4];
    w.MODE = 64;
    w.ONOFF = 1;
    w.HS = 0x0102;
    w.VS = 0x0304;
    w.HAC = 640;
    w.VAC = 360;
    w.CROP_ONOFF = 1;
    w.CROP_HS = 1;
    w.CROP_VS = 2;
    w.CROP_HAC = 3;
    w.CROP_VAC = 4;
    w.CROP_HORG = 1920;
    w.CROP_VORG = 1080;
    w.ID = 4;
    return info;
}

CommandFrame MpipWindowFrame(int window)
{
    return ReplyFrame(RPL_MPIP_WINDOW, {{0, 2}, {1, 1}, {2, window}, {3, 1}, {4, 0x01}, {5, 0x02}, {6, 0x03},
                                        {7, 0x04}, {8, 0x02}, {9, 0x80}, {10, 0x01}, {11, 0x68}, {12, 1},
                                        {14, 1}, {16, 2}, {18, 3}, {20, 4}, {21, 0x07}, {22, 0x80}, {23, 0x04},
                                        {24, 0x38}, {25, 64}, {26, 5}, {27, 0xF3}});
}

// A window reply arrives as RPL_MPIP_WINDOW but is delivered under RPL_MPIP_INFO. It carries the
// output port index and card from P[0..1], the window from P[2] and the input port index from
// P[26]. Windows 9 and 255 yield nothing.
std::vector<Case> MpipCases()
{
    MpipWindowReply window;
    window.outputPortIndex = 2;
    window.outputCard = 1;
    window.inputPortIndex = 5;
    window.inputCard = 3;
    window.window = 4;
    window.info = WindowFourInfo();

    _MPIP_INFO layout;
    layout.MPREVIEWTYPE = 9;
    layout.MPREVIEWOPPORT = 0x1080;
    for (int k = 0; k < kMpipWindowCount; ++k)
        layout.MPREVIEWIPPORT[std::size_t(k)] = 0x1800 + k;

    // Input port ids go low byte first at P[2k], so window k reports 0x1800 + k. The output port
    // 0x1080 follows in P[18..19] and the type in P[20].
    CommandFrame::Params layoutBytes{};
    for (int k = 0; k < kMpipWindowCount; ++k) {
        layoutBytes[std::size_t(2 * k)] = std::uint8_t(k);
        layoutBytes[std::size_t(2 * k + 1)] = 0x18;
    }
    layoutBytes[18] = 0x80;
    layoutBytes[19] = 0x10;
    layoutBytes[20] = 9;

    return {
        {"window 4 delivered under the layout key", MpipWindowFrame(4), {Delivered(RPL_MPIP_INFO, window)}},
        {"window 9", MpipWindowFrame(9), {}},
        {"window 255", MpipWindowFrame(255), {}},
        {"layout report", CommandFrame::build(RPL_MPIP_INFO, layoutBytes), {Delivered(RPL_MPIP_INFO, layout)}},
    };
}

// portIndex 7 and sourceKind 1 are fixed because both frames set P[24]=7 and P[29]=1.
_AREA4K_INFO Area(int number, std::uint16_t hs, std::uint16_t vs, std::uint16_t w, std::uint16_t h,
                  std::uint16_t standW, std::uint16_t standH)
{
    _AREA4K_INFO area;
    area.portIndex = 7;
    area.areaNumber = std::uint8_t(number);
    area.sourceKind = 1;
    area.W_Hs = hs;
    area.W_Vs = vs;
    area.W_Hactive = w;
    area.W_Vactive = h;
    area.W_Stand_Hact = standW;
    area.W_Stand_Vact = standH;
    return area;
}

std::vector<Case> AreaCases()
{
    // Area 1 (i = 1) at (1920, 0) of 1920 x 1080; area 3 at (0x2000 + 0x10, 0) with
    // width 0x1000 from the top bits in P[30] and P[31].
    const CommandFrame sized = ReplyFrame(
        RPL_INPUT_TIMING,
        {{0, 0}, {1, 0}, {2, 0}, {3, 0x80}, {4, 0x38}, {5, 0x47}, {6, 0x80}, {7, 0x00}, {8, 0x07}, {9, 0x80},
         {10, 0x38}, {11, 0x47}, {15, 0x80}, {16, 0x38}, {17, 0x47}, {18, 0x10}, {21, 0x00}, {22, 0x38},
         {23, 0x40}, {24, 7}, {25, 0x00}, {26, 0x0F}, {27, 0x70}, {28, 0x08}, {29, 1}, {30, 0x80}, {31, 0x40}});
    // When the size bytes are zero, each area is expected at the origin as 1920 x 1080. In that
    // case the standard width stays 0, while the height 2160 still comes from P[27..28]. In the
    // packed frame the standard width 3840 comes from P[25..26], and area 2's hs 1920 from
    // P[6]=0x80 plus the low nibble of P[8].
    return {
        {"no standard size: defaults", ReplyFrame(RPL_INPUT_TIMING, {{0, 0x55}, {24, 7}, {27, 0x70}, {28, 0x08}, {29, 1}}),
         {Delivered(RPL_INPUT_TIMING, Area(1, 0, 0, 1920, 1080, 0, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(2, 0, 0, 1920, 1080, 0, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(3, 0, 0, 1920, 1080, 0, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(4, 0, 0, 1920, 1080, 0, 2160))}},
        {"packed areas", sized,
         {Delivered(RPL_INPUT_TIMING, Area(1, 0, 0, 1920, 1080, 3840, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(2, 1920, 0, 1920, 1080, 3840, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(3, 0, 0, 1920, 1080, 3840, 2160)),
          Delivered(RPL_INPUT_TIMING, Area(4, 0x2010, 0, 0x1000, 1080, 3840, 2160))}},
    };
}

// The first field is always 2, matching P[2]=2 in the output-adjust frames below.
OutputAdjustReply Adjust(int index, std::uint16_t value, int count)
{
    return {2, value, index, count};
}

// Values are 16-bit, low byte first, from P[6]; starting at output P[3]=10 they give 0x1234 and
// 0x5678, and P[10] is left out. The output count comes from P[4], and a count of 145 drops the
// reply.
std::vector<Case> OutputValueCases()
{
    CommandFrame::Params gammaBytes{};
    for (int k = 0; k < 16; ++k)
        gammaBytes[std::size_t(k)] = std::uint8_t(10 * k);
    gammaBytes[20] = 3;
    gammaBytes[21] = 1;
    GammaCurveReply gamma;
    gamma.portIndex = 3;
    gamma.card = 1;
    for (int k = 0; k < 16; ++k)
        gamma.points[std::size_t(k)] = 10 * k;

    // P[2]=0xC9 holds two flag bits per zone, lowest pair first: 01, 10, 00, 11. Each zone then
    // takes six bytes from P[3], two of them values read high byte first. So zone 1 at P[9..14]
    // gives 10, 2, 0x0664 and 300, and zone 0's 256 comes from P[7..8].
    EdgeBlendingReply blend;
    blend.portIndex = 1;
    blend.card = 2;
    blend.zones[0] = {1, 0, 22, 0, 0, 256};
    blend.zones[1] = {0, 1, 10, 2, 0x0664, 300};
    blend.zones[3] = {1, 1, 50, 4, 0x0100, 0x0200};

    return {
        {"two values from output 10",
         ReplyFrame(RPL_OUTPUT_ADJUST, {{2, 2}, {3, 10}, {4, 12}, {6, 0x34}, {7, 0x12}, {8, 0x78}, {9, 0x56}, {10, 9}}),
         {Delivered(RPL_OUTPUT_ADJUST, Adjust(10, 0x1234, 12)), Delivered(RPL_OUTPUT_ADJUST, Adjust(11, 0x5678, 12))}},
        {"count above the outputs the program keeps", ReplyFrame(RPL_OUTPUT_ADJUST, {{2, 2}, {3, 0}, {4, 145}}), {}},
        {"gamma points", CommandFrame::build(RPL_GAMMA_CURVE, gammaBytes), {Delivered(RPL_GAMMA_CURVE, gamma)}},
        {"edge blending zones",
         ReplyFrame(RPL_EDGE_BLENDING, {{0, 1}, {1, 2}, {2, 0xC9}, {3, 22}, {7, 0x01}, {8, 0x00}, {9, 10}, {10, 2},
                                        {11, 0x06}, {12, 0x64}, {13, 0x01}, {14, 0x2C}, {21, 50}, {22, 4}, {23, 0x01},
                                        {24, 0x00}, {25, 0x02}, {26, 0x00}}),
         {Delivered(RPL_EDGE_BLENDING, blend)}},
    };
}

// RunCases compares whole lists, so a missing, extra or reordered record fails under the case's
// name.
TEST(ReplyDecoderPorts, PortReports) { RunCases(PortCases()); }
TEST(ReplyDecoderLayers, LayersAndLayerErrors) { RunCases(LayerCases()); }
TEST(ReplyDecoderScreens, ScreensAndLogos) { RunCases(ScreenCases()); }
TEST(ReplyDecoderMpip, WindowsAndLayouts) { RunCases(MpipCases()); }
TEST(ReplyDecoderInputs, FourKAreas) { RunCases(AreaCases()); }
TEST(ReplyDecoderOutputs, OutputValues) { RunCases(OutputValueCases()); }

// Both replies fill _SIGNAL_INFO but under their own keys, with different layouts. The signal
// reply reads the active size low byte first from P[4..7], then brightness P[8] before red P[9].
// The port reply reads it high byte first from P[2..5], with red P[14] before brightness P[15].
TEST(ReplyDecoderInputs, SignalLayoutsDifferInOrderAndPosition)
{
    const auto a = DecodeReply(ReplyFrame(RPL_INPUT_SIGNAL, {{0, 0x02}, {1, 0x18}, {4, 0x80}, {5, 0x07}, {6, 0x38},
                                                             {7, 0x04}, {8, 50}, {9, 51}, {15, 1}, {18, 1}, {19, 10},
                                                             {23, 0x00}, {24, 0x05}, {27, 0x80}, {28, 0x07}, {31, 9}}));
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].key, std::int16_t(KEY_INPUT_SIGNAL));
    const auto &layoutA = std::get<_SIGNAL_INFO>(a[0].record);
    EXPECT_EQ(layoutA.id, 0x1802);
    EXPECT_EQ(layoutA.INPUTPORT, 0x1802);
    EXPECT_EQ(layoutA.SIGNALHACTIVE, 1920);
    EXPECT_EQ(layoutA.SIGNALVACTIVE, 1080);
    EXPECT_EQ(layoutA.BRIGHTNESS, 50);
    EXPECT_EQ(layoutA.RED, 51);
    EXPECT_EQ(layoutA.MATRIXCONNECT, 1);
    EXPECT_EQ(layoutA.CROPONOFF, 1);
    EXPECT_EQ(layoutA.CROPHS, 10);
    EXPECT_EQ(layoutA.CROPHACTIVE, 0x0500);
    EXPECT_EQ(layoutA.CROPHORG, 1920);
    EXPECT_EQ(layoutA.matrixValue, 9u);

    const auto b = DecodeReply(ReplyFrame(RPL_INPUT_PORT, {{0, 0x02}, {1, 0x18}, {2, 0x07}, {3, 0x80}, {4, 0x04},
                                                           {5, 0x38}, {14, 51}, {15, 50}, {21, 1}, {24, 0x07},
                                                           {25, 0x80}, {28, 1}, {29, 9}, {31, 77}}));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].key, std::int16_t(KEY_INPUT_PORT));
    const auto &layoutB = std::get<_SIGNAL_INFO>(b[0].record);
    EXPECT_EQ(layoutB.SIGNALHACTIVE, 1920);
    EXPECT_EQ(layoutB.SIGNALVACTIVE, 1080);
    EXPECT_EQ(layoutB.BRIGHTNESS, 50);
    EXPECT_EQ(layoutB.RED, 51);
    EXPECT_EQ(layoutB.MATRIXCONNECT, 1);
    EXPECT_EQ(layoutB.CROPHORG, 1920);
    EXPECT_EQ(layoutB.CROPONOFF, 1);
    EXPECT_EQ(layoutB.matrixValue, 9u);
}

// VGA slots do not follow byte order. Slot 0 is P[0..1] low byte first, slot 1 is P[3..4] high
// byte first, slot 4 is P[2], slot 8 is P[17..18] and slot 9 is P[9..10].
TEST(ReplyDecoderInputs, VgaAndEdidValuesKeepTheirPositions)
{
    const auto vga = DecodeReply(ReplyFrame(RPL_VGA_ADJUST, {{0, 0x01}, {1, 0x08}, {2, 7}, {3, 0x01}, {4, 0x02},
                                                             {9, 0x0A}, {10, 0x0B}, {17, 0x03}, {18, 0x04}}));
    ASSERT_EQ(vga.size(), 1u);
    EXPECT_EQ(std::get<VgaAdjustReply>(vga[0].record).values,
              (std::array<std::int32_t, 10>{0x0801, 0x0102, 0, 0, 7, 0, 0, 0, 0x0304, 0x0A0B}));

    const auto clock = DecodeReply(ReplyFrame(RPL_VGA_CLOCK, {{0, 0x01}, {1, 0x08}, {3, 5}, {4, 0x10}, {6, 0x20},
                                                              {8, 0x30}, {9, 0x01}, {10, 0x40}}));
    ASSERT_EQ(clock.size(), 1u);
    EXPECT_EQ(std::get<VgaClockReply>(clock[0].record), (VgaClockReply{0x20, 0x0130, 5, 0x10, 0x0801, 0x40}));

    // The port id is low byte first, while width and height are high byte first from P[5..6] and
    // P[8..9].
    const auto edid = DecodeReply(ReplyFrame(RPL_EDID, {{0, 0x01}, {1, 0x18}, {5, 0x07}, {6, 0x80}, {8, 0x04}, {9, 0x38}}));
    ASSERT_EQ(edid.size(), 1u);
    EXPECT_EQ(std::get<EdidReply>(edid[0].record), (EdidReply{0x1801, 1920, 1080}));
}

// Counts come from P[1..3] and one port id per stream from P[6] in low-first pairs, so nine
// streams end at 0x1809 and portIds[9] stays 0.
TEST(ReplyDecoderBoards, PreviewBoardChecksItsCounts)
{
    const auto board = DecodeReply(ReplyFrame(RPL_INPUT_PREVIEW, {{1, 4}, {2, 3}, {3, 9}, {4, 1}, {5, 2}, {6, 0x01},
                                                                  {7, 0x18}, {22, 0x09}, {23, 0x18}}));
    ASSERT_EQ(board.size(), 1u);
    const auto &record = std::get<_BOARD_INFO>(board[0].record);
    EXPECT_EQ(record.streamCount, 9);
    EXPECT_EQ(record.boardCount, 4);
    EXPECT_EQ(record.boardIndex, 3);
    EXPECT_EQ(record.portIndex, 1);
    EXPECT_EQ(record.card, 2);
    EXPECT_EQ(record.portIds[0], 0x1801);
    EXPECT_EQ(record.portIds[8], 0x1809);
    EXPECT_EQ(record.portIds[9], 0);
    EXPECT_TRUE(record.ip.isEmpty());

    // Ten streams at board index 0, a board index equal to the count, and a count of zero each
    // yield nothing.
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_INPUT_PREVIEW, {{1, 4}, {2, 0}, {3, 10}})).empty());
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_INPUT_PREVIEW, {{1, 4}, {2, 4}, {3, 9}})).empty());
    EXPECT_TRUE(DecodeReply(ReplyFrame(RPL_INPUT_PREVIEW, {{1, 0}, {2, 0}, {3, 9}})).empty());
}

} // namespace
