// The 0x0100 layer window frame byte by byte, its fault cases, and the zoom
// arithmetic that feeds it.
#include "device/protocol/LayerWindowCommand.h"
#include "device/tables/LayerZoom.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>

using namespace slate;

namespace {

// Reads whitespace-separated hex bytes into a zero-filled Params array. Reading stops at the first
// token that is not hex. Too many or too few bytes fail the test, and bytes past the array's end
// are counted but never written.
CommandFrame::Params Hex(const std::string &text)
{
    CommandFrame::Params p{};
    std::istringstream in(text);
    unsigned value = 0;
    std::size_t i = 0;
    while (in >> std::hex >> value) {
        EXPECT_LT(i, p.size()) << text;
        if (i < p.size())
            p[i] = std::uint8_t(value);
        ++i;
    }
    EXPECT_EQ(i, p.size()) << text;
    return p;
}

// Only the id, source and open flag are set. Every other field keeps _LAYER_INFO's default, and
// the expected frames below depend on those defaults.
_LAYER_INFO Open(int id, std::int32_t source)
{
    _LAYER_INFO l;
    l.id = id;
    l.source = source;
    l.onOff = 1;
    return l;
}

// The layer is built by a function, so each case can start from Open and then set its own fields.
// params must hold the whole frame, because Hex checks the byte count.
struct FrameCase {
    const char *name;
    std::function<_LAYER_INFO()> layer;
    const char *params;
};

const FrameCase kFrames[] = {
    {"whole 4K picture",
     [] {
         auto l = Open(0, 0x6000);
         l.HACTIVE = 3840;
         l.VACTIVE = 2160;
         return l;
     },
     "00 60  00 00  00 00  00 0F  00 0F  00 00 00 00  00 00 00 00  00 0F 00 00  70 08 00 00  01 00 00 00 00 00"},
    {"4K quarter C in slot 300",
     [] {
         auto l = Open(300, 0x6000);
         l.area4k = 3;
         l.HS = 1920;
         l.VS = 1080;
         return l;
     },
     "00 60  00 00  00 00  00 0F  00 0F  80 07 00 00  38 04 00 00  80 07 00 00  38 04 00 00  01 03 00 01 2C 00"},
    {"two-area right half at a negative position",
     [] {
         auto l = Open(5, 0x6801);
         l.area4k = 1;
         l.HS = -100;
         l.VS = 50;
         l.HACTIVE = 960;
         return l;
     },
     "01 68  00 00  00 00  00 0F  00 0F  9C FF FF FF  32 00 00 00  C0 03 00 00  38 04 00 00  01 01 00 00 05 00"},
    {"zoomed window",
     [] {
         auto l = Open(7, 0x1802);
         l.ZOOMHS = 1920;
         l.ZOOMVS = 960;
         l.ZOOMHACTIVE = 1920;
         l.ZOOMVACTIVE = 1920;
         return l;
     },
     "02 18  80 07  C0 03  80 07  80 07  00 00 00 00  00 00 00 00  80 07 00 00  38 04 00 00  01 00 00 00 07 00"},
    {"border and transparency",
     [] {
         auto l = Open(2, 0x1000);
         l.borderOn = 1;
         l.borderRed = 255;
         l.borderGreen = 128;
         l.borderBlue = 64;
         l.transparency = 128;
         return l;
     },
     "00 10  00 00  00 00  00 0F  00 0F  00 00 00 00  00 00 00 00  80 07 00 00  38 04 00 00  11 00 F1 00 02 80"},
    {"closed layer keeps its source",
     [] {
         auto l = Open(431, 0x1000);
         l.onOff = 0;
         return l;
     },
     "00 10  00 00  00 00  00 0F  00 0F  00 00 00 00  00 00 00 00  80 07 00 00  38 04 00 00  00 00 00 01 AF 00"},
};

} // namespace

// Compares whole arrays, so a stray byte anywhere in the frame fails the case.
TEST(LayerWindowFrame, EveryFieldLandsInItsBytes)
{
    for (const auto &c : kFrames) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerWindowParams(c.layer()), Hex(c.params));
    }
}

TEST(LayerWindowFrame, ValuesTheProcessorCannotTakeAreBroughtIntoRange)
{
    // Describes one out-of-range change to a default open layer. It names the byte index to read
    // and the value LayerWindowParams must put there.
    struct Fault {
        const char *name;
        std::function<void(_LAYER_INFO &)> change;
        std::size_t at;
        std::uint8_t expected;
    };
    // For example, an area the source does not have becomes 0 at byte 27. Transparency 300 is
    // clamped to 255 and -1 to 0. borderOn 2 gives the same 0x11 at byte 26 as borderOn 1, and
    // onOff 0x21 keeps only its low bit.
    const Fault faults[] = {
        {"area 15 on a four-area source", [](auto &l) { l.source = 0x6000, l.area4k = 15; }, 27, 0},
        {"area 255 on a four-area source", [](auto &l) { l.source = 0x6000, l.area4k = 255; }, 27, 0},
        {"area 2 on a two-area source", [](auto &l) { l.source = 0x6800, l.area4k = 2; }, 27, 0},
        {"area on a plain input", [](auto &l) { l.source = 0x1800, l.area4k = 1; }, 27, 0},
        {"area 4 on a four-area source stays", [](auto &l) { l.source = 0x6000, l.area4k = 4; }, 27, 4},
        {"zoom width above 3840", [](auto &l) { l.ZOOMHACTIVE = 5000; }, 7, 0x0F},
        {"zoom width 0", [](auto &l) { l.ZOOMHACTIVE = 0; }, 6, 1},
        {"zoom height 65535", [](auto &l) { l.ZOOMVACTIVE = 65535; }, 9, 0x0F},
        {"zoom left past the free range", [](auto &l) { l.ZOOMHACTIVE = 1920, l.ZOOMHS = 3000; }, 3, 0x07},
        {"zoom top with the whole height", [](auto &l) { l.ZOOMVS = 100; }, 4, 0},
        {"transparency 300", [](auto &l) { l.transparency = 300; }, 31, 255},
        {"transparency negative", [](auto &l) { l.transparency = -1; }, 31, 0},
        {"border colour out of range", [](auto &l) { l.borderRed = 999, l.borderGreen = -5, l.borderBlue = 256; }, 28,
         0xE3},
        {"border flag 2 still one bit", [](auto &l) { l.borderOn = 2; }, 26, 0x11},
        {"on/off byte high bits", [](auto &l) { l.onOff = 0x21; }, 26, 0x01},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        // Every fault starts from the same layer 1 on port 0x1000, so only the changed field
        // differs from the default frame.
        auto layer = Open(1, 0x1000);
        f.change(layer);
        EXPECT_EQ(LayerWindowParams(layer)[f.at], f.expected);
    }
}

TEST(LayerWindowFrame, SourceForAllLayersFrame)
{
    // The port goes low byte first (0x6802 as 02 68), followed by the area. All remaining bytes
    // must be the filler 0x55.
    const auto p = SourceAllLayersParams(0x6802, 1);
    EXPECT_EQ(p[0], 0x02);
    EXPECT_EQ(p[1], 0x68);
    EXPECT_EQ(p[2], 1);
    for (std::size_t i = 3; i < p.size(); ++i)
        EXPECT_EQ(p[i], 0x55) << i;
}

TEST(LayerZoom, SizeFromZoomNeverDividesByZeroAndStaysInsideTheSource)
{
    // The pairs fit 3840 × 1000 / zoom: 2000 gives 1920, 3000 gives 1280 and 10000 gives 384.
    // Zooms of 999 or below, including 0 and negatives, give the whole 3840. INT_MAX gives 1
    // rather than 0.
    const std::pair<int, int> cases[] = {
        {1000, 3840}, {2000, 1920}, {10000, 384}, {3000, 1280},
        {0, 3840},    {-5, 3840},   {1, 3840},    {999, 3840}, {INT_MAX, 1},
    };
    for (auto [zoom, size] : cases)
        EXPECT_EQ(LayerZoomSize(zoom), size) << zoom;
}

TEST(LayerZoom, PositionFromPanStaysInTheFreeRange)
{
    struct Case {
        int size, pan, position;
    };
    // The pairs fit (3840 − size) × pan / 1000: size 1920 with pan 500 gives 960. Pan is held to
    // 0..1000, so 5000 acts as 1000. A size of 3840 or more leaves no free range and gives 0. A
    // size of 0 or below gives 3839.
    const Case cases[] = {
        {1920, 1000, 1920}, {1920, 500, 960}, {1920, 0, 0},   {3840, 1000, 0}, {0, 1000, 3839},
        {1920, -5, 0},      {1920, 5000, 1920}, {5000, 500, 0}, {-10, 1000, 3839},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayerZoomPosition(c.size, c.pan), c.position) << c.size << " " << c.pan;
}
