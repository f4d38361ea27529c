/*
 * Checks the scene encoders, which turn output, layer, input and group tables into packages. Each
 * test fills a table, encodes it, then compares the four header numbers of each package (through
 * Headers) and chosen byte ranges (through Slice) with fixed values. Tables are built in a set
 * order: Alloc...Table first, then Set...PortInfo for each index, then per-port records such as
 * screen, signal or mpip through at(). Apart from record layouts, the tests fix how a table splits
 * over packages, the 40 ms pause between packages, and what an empty or short table produces.
 */
#include "device/protocol/SceneEncoder.h"

#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

using SceneBytes = std::vector<int>;

// The four header numbers of a package, compared as one value. The defaulted == lets EXPECT_EQ
// compare whole vectors of them.
struct Header {
    int a, b, c, d;
    friend bool operator==(const Header &, const Header &) = default;
};

// Keeps only the headers of each package, so a test can check how records split without looking at
// the data.
std::vector<Header> Headers(const std::vector<ScenePackage> &packages)
{
    std::vector<Header> out;
    for (const auto &p : packages)
        out.push_back({p.a, p.b, p.c, p.d});
    return out;
}

// Copies count data bytes starting at from into ints, so expected byte runs can be written as
// plain integer lists.
SceneBytes Slice(const ScenePackage &p, int from, int count)
{
    return SceneBytes(p.data.begin() + from, p.data.begin() + from + count);
}

_PORT_INFO ScenePort(PortId id, int index, int total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = std::uint32_t(index);
    port.total = std::uint32_t(total);
    return port;
}

// Registers count outputs with ids MakePortId(i % 8, i / 8, 0); output 9, for example, gets (1, 1,
// 0). Only the first withScreens outputs get a screen record, and the rest are left without one.
OutputTable OutputsWithScreens(int count, int withScreens)
{
    OutputTable outputs;
    outputs.AllocOutputTable(count);
    for (int i = 0; i < count; ++i) {
        const PortId id = MakePortId(i % 8, i / 8, 0);
        outputs.SetOutputPortInfo(ScenePort(id, i, count));
        if (i < withScreens)
            outputs.at(i)->screen = NewScreenInfo(std::uint16_t(i + 1), id);
    }
    return outputs;
}

// The record for output 2 is expected at bytes 38..75, with each multi-byte value high byte first.
// For example, timeAdjust 2000 becomes 0x07, 0xD0, mosaicLeft 0x01020304 takes four bytes,
// mosaicTop 70000 = 0x00011170 becomes 0x00, 0x01, 0x11, 0x70, and outputHeight 1200 becomes 0x04,
// 0xB0. Bytes 34..37 belong to output 1's record, and there the logo choice and its three colours
// are expected.
TEST(SceneEncoder, ScreenSettingsRecordLayout)
{
    OutputTable outputs = OutputsWithScreens(2, 2);
    _SCREEN_INFO &s = *outputs.at(1)->screen;
    s.outputPort = MakePortId(3, 2, 0);
    s.onOff = 1;
    s.brightness = 0x0102;
    s.contrast = 0x80;
    s.timeAdjust = 2000;
    s.windowLeft = 10;
    s.windowTop = 20;
    s.windowWidth = 1920;
    s.windowHeight = 1080;
    s.mosaicWidth = 3840;
    s.mosaicHeight = 2160;
    s.mosaicLeft = 0x01020304;
    s.mosaicTop = 70000;
    s.outputWidth = 1920;
    s.outputHeight = 1200;
    s.resolutionIndex = 12;
    _LOGO_INFO logo;
    logo.choice = 4;
    logo.red = 0x11;
    logo.green = 0x22;
    logo.blue = 0x33;
    outputs.at(0)->logo = logo; // the first output's logo must not leak into the second record

    const auto packages = EncodeScreenSettings(outputs);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{38, 1, 2, 2}}));
    EXPECT_EQ(packages[0].build().bytes()[8], 0);
    EXPECT_EQ(Slice(packages[0], 34, 4), (SceneBytes{4, 0x11, 0x22, 0x33}));
    EXPECT_EQ(Slice(packages[0], 38, 38),
              (SceneBytes{3, 2, 1, 0x01, 0x02, 0x00, 0x80, 0x07, 0xD0, 0, 10, 0, 20, 0x07, 0x80, 0x04, 0x38,
                     0x0F, 0x00, 0x08, 0x70, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01, 0x11, 0x70, 0x07, 0x80,
                     0x04, 0xB0, 12, 0, 0, 0, 0}));
}

// A blending record starts with the two port bytes 5, 1. Four 8-byte zones follow at bytes 2, 10,
// 18 and 26, and their last two values go low byte first: 300 becomes 0x2C, 0x01 and 512 becomes
// 0x00, 0x02. Four user tables of four bytes follow from byte 34. Only the low byte of 0x1FF is
// kept, and bytes 50..53 stay zero.
TEST(SceneEncoder, ScreenBlendingRecordLayout)
{
    OutputTable outputs = OutputsWithScreens(1, 1);
    _SCREEN_INFO &s = *outputs.at(0)->screen;
    s.outputPort = MakePortId(5, 1, 0);
    s.edgeBlend[0] = {1, 0, 22, 3, 300, 512};
    s.edgeBlend[3] = {1, 1, 10, 0, 0x1234, 256};
    s.userTables[0] = {1, 2, 3, 4};
    s.userTables[3] = {0x1FF, 250, 251, 252};

    const auto packages = EncodeScreenBlending(outputs);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{54, 1, 1, 1}}));
    EXPECT_EQ(packages[0].build().bytes()[8], 5);
    const SceneBytes zone1{1, 0, 22, 3, 0x2C, 0x01, 0x00, 0x02};
    const SceneBytes zone4{1, 1, 10, 0, 0x34, 0x12, 0x00, 0x01};
    EXPECT_EQ(Slice(packages[0], 0, 2), (SceneBytes{5, 1}));
    EXPECT_EQ(Slice(packages[0], 2, 8), zone1);
    EXPECT_EQ(Slice(packages[0], 26, 8), zone4);
    EXPECT_EQ(Slice(packages[0], 34, 4), (SceneBytes{1, 2, 3, 4}));
    EXPECT_EQ(Slice(packages[0], 46, 8), (SceneBytes{0xFF, 250, 251, 252, 0, 0, 0, 0}));
}

// With 72 outputs the settings headers step by 35 records per package and the blending headers by
// 24. A 0-output table still yields one package of each kind.
TEST(SceneEncoder, PackagesOfScreenTables)
{
    struct Case {
        int outputs;
        std::vector<Header> settings;
        std::vector<Header> blending;
    };
    const Case cases[] = {
        {0, {{38, 1, 0, 0}}, {{54, 1, 0, 0}}},
        {24, {{38, 1, 24, 24}}, {{54, 1, 24, 24}}},
        {25, {{38, 1, 25, 25}}, {{54, 1, 24, 25}, {54, 25, 25, 25}}},
        {72, {{38, 1, 35, 72}, {38, 36, 70, 72}, {38, 71, 72, 72}},
         {{54, 1, 24, 72}, {54, 25, 48, 72}, {54, 49, 72, 72}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outputs);
        const OutputTable outputs = OutputsWithScreens(c.outputs, c.outputs);
        const auto settings = EncodeScreenSettings(outputs);
        const auto blending = EncodeScreenBlending(outputs);
        EXPECT_EQ(Headers(settings), c.settings);
        EXPECT_EQ(Headers(blending), c.blending);
        // The pause falls between packages, never after the last.
        for (const auto *table : {&settings, &blending})
            for (std::size_t i = 0; i < table->size(); ++i)
                EXPECT_EQ((*table)[i].pauseAfterMs, i + 1 < table->size() ? 40 : 0);
    }
    // An empty table is all zeros.
    const auto empty = EncodeScreenSettings(OutputTable{});
    // Indexing empty[0] is safe because the 0-output case above expects one package even for an
    // empty table.
    EXPECT_EQ(empty[0].data, (std::array<std::uint8_t, LargePackage::kDataSize>{}));
}

// Builds kLayerCount layers with ids equal to their index; only the first open layers are switched
// on.
std::vector<_LAYER_INFO> Layers(int open)
{
    std::vector<_LAYER_INFO> layers(kLayerCount);
    for (int i = 0; i < kLayerCount; ++i) {
        layers[std::size_t(i)].id = i;
        layers[std::size_t(i)].onOff = i < open ? 1 : 0;
    }
    return layers;
}

// Layer 300's 31-byte record puts its id low byte first (0x2C, 0x01), then the two source bytes 4,
// 3. Everything after goes high byte first. Zoom values take two bytes each, while HS, VS, HACTIVE
// and VACTIVE take four: HS -16 becomes 0xFF, 0xFF, 0xFF, 0xF0. The record ends with onOff,
// transparency and area4k. The header counts only this one open layer.
TEST(SceneEncoder, LayerRecordLayout)
{
    std::vector<_LAYER_INFO> layers = Layers(0);
    _LAYER_INFO &l = layers[300];
    l.onOff = 1;
    l.source = MakePortId(4, 3, PortType::FourK);
    l.ZOOMHS = 960;
    l.ZOOMVS = 0;
    l.ZOOMHACTIVE = 1920;
    l.ZOOMVACTIVE = 3840;
    l.HS = -16;
    l.VS = 0x10203;
    l.HACTIVE = 1920;
    l.VACTIVE = 1080;
    l.transparency = 255;
    l.area4k = 2;

    const auto packages = EncodeLayers(layers);
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{31, 1, 0, 1}}));
    EXPECT_EQ(Slice(packages[0], 0, 31),
              (SceneBytes{0x2C, 0x01, 4, 3, 0x03, 0xC0, 0, 0, 0x07, 0x80, 0x0F, 0x00, 0xFF, 0xFF, 0xFF, 0xF0,
                     0, 1, 2, 3, 0, 0, 0x07, 0x80, 0, 0, 0x04, 0x38, 1, 255, 2}));
}

// With every layer open there are 43 records per package, so ten full packages hold 430 and the
// eleventh holds the last two.
TEST(SceneEncoder, PackagesOfTheLayerTable)
{
    const auto all = EncodeLayers(Layers(kLayerCount));
    ASSERT_EQ(all.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(all[i].b, int(i) * 43 + 1);
        EXPECT_EQ(all[i].pauseAfterMs, 40);
    }
    const LargePackage last = all.back().build();
    EXPECT_EQ(last.bytes()[9], 0xAF);
    EXPECT_EQ(last.bytes()[10], 0x11);
    EXPECT_EQ(last.bytes()[11], 0xB0);
    EXPECT_EQ(last.bytes()[12], 0);
    EXPECT_EQ(last.bytes()[13], 31);
    // Records 431 and 432 (ids 430, 431); behind them the previous package's bytes stay.
    EXPECT_EQ(Slice(all.back(), 0, 2), (SceneBytes{0xAE, 0x01}));
    EXPECT_EQ(Slice(all.back(), 31, 2), (SceneBytes{0xAF, 0x01}));
    // Slot 2 of package 10 held the third of records 388..390, which is id 389 = 0x0185.
    EXPECT_EQ(Slice(all.back(), 62, 2), (SceneBytes{0x85, 0x01})); // id 389 from package 10

    // Closed layers are neither sent nor counted.
    const auto some = EncodeLayers(Layers(3));
    EXPECT_EQ(Headers(some), (std::vector<Header>{{31, 1, 0, 3}}));
    const auto none = EncodeLayers(Layers(0));
    EXPECT_EQ(Headers(none), (std::vector<Header>{{31, 1, 0, 0}}));
    EXPECT_EQ(none[0].build().bytes()[10], 0);
}

// Each 25-byte signal record starts with the port bytes 1, 2. The ten single-byte values follow in
// the order they were set, then the crop flag, then six 16-bit values high byte first: CROPHS
// 0x0102 and SIGNALHACTIVE 0x0F00 are examples. Input 1 has no signal, so the next record at byte
// 25 is input 3's (3, 2), with no gap left between them.
TEST(SceneEncoder, InputSignalRecordsAndAShortTable)
{
    InputTable inputs;
    inputs.AllocInputTable(3);
    inputs.SetInputPortInfo(ScenePort(MakePortId(1, 2, PortType::Hdmi), 0, 3));
    inputs.SetInputPortInfo(ScenePort(MakePortId(2, 2, PortType::Dvi), 1, 3));
    inputs.SetInputPortInfo(ScenePort(MakePortId(3, 2, PortType::Dvi), 2, 3));
    _SIGNAL_INFO s;
    s.RED = 1;
    s.BRIGHTNESS = 2;
    s.GREEN = 3;
    s.CONTRAST = 4;
    s.BLUE = 5;
    s.SATURATION = 6;
    s.SHARPNESS = 7;
    s.MATRIXCONNECT = 8;
    s.MATRIXOPID = 9;
    s.MATRIXIPID = 10;
    s.CROPONOFF = 1;
    s.CROPHS = 0x0102;
    s.CROPVS = 0x0304;
    s.CROPHACTIVE = 1920;
    s.CROPVACTIVE = 1080;
    s.SIGNALHACTIVE = 3840;
    s.SIGNALVACTIVE = 2160;
    inputs.at(0)->signal = s;
    inputs.at(2)->signal = s;

    // Input 2 has no signal: two records of a table of three still go out.
    const auto packages = EncodeInputSignals(inputs);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{25, 1, 2, 3}}));
    EXPECT_EQ(Slice(packages[0], 0, 25), (SceneBytes{1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0x01, 0x02, 0x03, 0x04,
                                                0x07, 0x80, 0x04, 0x38, 0x0F, 0x00, 0x08, 0x70}));
    EXPECT_EQ(Slice(packages[0], 25, 2), (SceneBytes{3, 2}));
    EXPECT_EQ(Headers(EncodeInputSignals(InputTable{})), (std::vector<Header>{{25, 1, 0, 0}}));
}

// A multi-preview record is 219 bytes: the output port bytes 1, 4 and the type, then nine 24-byte
// windows from byte 3. Window 8 starts with its input port 6, 1. HS, VS, HAC, VAC and the crop
// origins go high byte first, while the four crop values go low byte first (1, 0). The Ethernet
// output is not counted, and passing 0 as the second argument gives no records.
TEST(SceneEncoder, MultiPreviewRecordLayout)
{
    OutputTable outputs;
    outputs.AllocOutputTable(3);
    outputs.SetOutputPortInfo(ScenePort(MakePortId(0, 0, 0), 0, 3));
    outputs.SetOutputPortInfo(ScenePort(MakePortId(1, 4, PortType::OutMultiPreview), 1, 3));
    outputs.SetOutputPortInfo(ScenePort(MakePortId(2, 4, PortType::OutEthernet), 2, 3));
    _MPIP_INFO m;
    m.MPREVIEWOPPORT = MakePortId(1, 4, PortType::OutMultiPreview);
    m.MPREVIEWTYPE = 9;
    m.MPREVIEWIPPORT[8] = MakePortId(6, 1, PortType::Hdmi);
    m.windows[8] = {0, 1, 0x0102, 0x0304, 640, 360, 1, 1, 2, 3, 4, 1920, 1080, 8, 0};
    outputs.at(1)->mpip = m;
    outputs.at(2)->mpip = m; // an Ethernet output's record is not a multi-preview

    const auto packages = EncodeMultiPreview(outputs, 1);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{219, 1, 1, 1}}));
    EXPECT_EQ(Slice(packages[0], 0, 3), (SceneBytes{1, 4, 9}));
    EXPECT_EQ(Slice(packages[0], 3 + 24 * 8, 24),
              (SceneBytes{6, 1, 1, 0x01, 0x02, 0x03, 0x04, 0x02, 0x80, 0x01, 0x68, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0x07,
                     0x80, 0x04, 0x38}));
    EXPECT_EQ(Headers(EncodeMultiPreview(outputs, 0)), (std::vector<Header>{{219, 1, 0, 0}}));
}

// Eight group records of 55 bytes, each a group number then 54 mask bytes, so 54 × 8 bits cover
// 432 layers. Layer 431 is bit 7 of mask byte 53, which is record byte 54.
TEST(SceneEncoder, LayerGroupsGoInOnePackage)
{
    LayerGroupMasks masks{};
    masks[0][0] = 0x81;
    masks[7][53] = 0x80; // layer 431
    const auto packages = EncodeLayerGroups(masks);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{55, 1, 8, 8}}));
    EXPECT_EQ(Slice(packages[0], 0, 2), (SceneBytes{0, 0x81}));
    EXPECT_EQ(Slice(packages[0], 55, 1), (SceneBytes{1}));
    EXPECT_EQ(Slice(packages[0], 7 * 55, 1), (SceneBytes{7}));
    EXPECT_EQ(Slice(packages[0], 7 * 55 + 54, 1), (SceneBytes{0x80}));
}

// Index 0 is an HDMI input; inputs 1..count are 4K ports, and only those are expected to count as
// 4K records.
InputTable FourKInputs(int count)
{
    InputTable inputs;
    inputs.AllocInputTable(count + 1);
    inputs.SetInputPortInfo(ScenePort(MakePortId(0, 0, PortType::Hdmi), 0, count + 1));
    for (int i = 1; i <= count; ++i)
        inputs.SetInputPortInfo(ScenePort(MakePortId(i % 128, 0, PortType::FourK), i, count + 1));
    return inputs;
}

// Area 1's hs 0x0ABC and vs 0x0123 pack into three bytes: the two low bytes, then 0x1A holding the
// high nibbles, hs in the low half. Width 0x0F00 and height 0x0870 pack the same way into 0x00,
// 0x70, 0x8F. Bytes 24..29 carry 7, the standard width and height low byte first, and 1. This is
// the same order that the input-timing reply in the decoder tests reads from P[24..29].
TEST(SceneEncoder, Input4kRecordLayout)
{
    InputTable inputs = FourKInputs(1);
    _INPUT_INFO &in = *inputs.at(1);
    in.PORTSRC = 1;
    in.areas[0] = {7, 1, 1, 0x0ABC, 0x0123, 0x0F00, 0x0870, 3840, 2160};
    in.areas[3] = {7, 4, 1, 0x0780, 0x0438, 1920, 1080, 3840, 2160};
    const auto packages = EncodeInputs4K(inputs);
    EXPECT_EQ(Headers(packages), (std::vector<Header>{{30, 1, 1, 1}}));
    EXPECT_EQ(Slice(packages[0], 0, 6), (SceneBytes{0xBC, 0x23, 0x1A, 0x00, 0x70, 0x8F}));
    EXPECT_EQ(Slice(packages[0], 18, 6), (SceneBytes{0x80, 0x38, 0x47, 0x80, 0x38, 0x47}));
    EXPECT_EQ(Slice(packages[0], 24, 6), (SceneBytes{7, 0x00, 0x0F, 0x70, 0x08, 1}));
}

// From 44 4K inputs upward the header stays {30, 1, 44, 44}. Inputs past the 44th are dropped
// rather than split into a second package.
TEST(SceneEncoder, FourKTableNeverPassesTheDataArea)
{
    struct Case {
        int inputs;
        Header header;
    };
    for (const Case &c : {Case{0, {30, 1, 0, 0}}, Case{44, {30, 1, 44, 44}}, Case{45, {30, 1, 44, 44}},
                          Case{100, {30, 1, 44, 44}}}) {
        SCOPED_TRACE(c.inputs);
        const auto packages = EncodeInputs4K(FourKInputs(c.inputs));
        EXPECT_EQ(Headers(packages), (std::vector<Header>{c.header}));
    }
}

} // namespace
