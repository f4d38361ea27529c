// The simulated processor's state handling, without a link.
#include "device/protocol/ReplyDecoder.h"
#include "device/protocol/SceneEncoder.h"
#include "sim/procsim/ProcessorModel.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::sim;

namespace {

// Builds a frame from blank parameters with only the listed bytes set; a later pair for the same
// position overwrites an earlier one, and each value is cut to its low byte.
CommandFrame Command(std::uint16_t id, std::initializer_list<std::pair<int, int>> bytes)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    for (const auto &[at, v] : bytes)
        p[std::size_t(at)] = std::uint8_t(v);
    return CommandFrame::build(id, p);
}

// An answer that does not parse as a frame adds nothing, and one frame may add several replies, so
// the sizes checked below count replies, not answers.
std::vector<DeliveredReply> Decoded(const std::vector<Answer> &answers)
{
    std::vector<DeliveredReply> out;
    for (const auto &a : answers)
        if (auto f = CommandFrame::parse(a))
            for (auto &r : DecodeReply(*f))
                out.push_back(r);
    return out;
}

TEST(ProcessorModel, LayerWindowsBeyondTheSlotsAreRefused)
{
    ProcessorState state;
    state.layers.resize(40);
    ProcessorModel model(state);
    // Bytes 29 and 30 hold the slot high byte first, as LayerWindow below writes them: 0 and 50
    // name slot 50, past the 40 slots the state holds, so the one reply is that layer's error.
    const auto refused = Decoded(model.OnCommand(Command(0x0100, {{0, 0x00}, {1, 0x18}, {26, 1}, {29, 0}, {30, 50}})));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(std::get<LayerErrorReply>(refused[0].record).layerId, 50);

    // Bytes 0 and 1 give the source low byte first, 0x01 then 0x18 making 0x1801, and byte 10 the
    // left edge, 0x10 = 16; slot 7 is within the 40, so the command is taken with no reply.
    EXPECT_TRUE(model.OnCommand(Command(0x0100, {{0, 0x01}, {1, 0x18}, {10, 0x10}, {11, 0}, {12, 0}, {13, 0}, {26, 1}, {27, 0}, {29, 0}, {30, 7}}))
                    .empty());
    EXPECT_EQ(model.State().layers[7].on, 1);
    EXPECT_EQ(model.State().layers[7].source, 0x1801);
    EXPECT_EQ(model.State().layers[7].left, 16);
}

// A layer command for slot `id`: window left, top, width, height; open or closed.
CommandFrame LayerWindow(int id, int left, int top, int width, int height, bool open = true)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Writes v as four bytes, low byte first, from position at: 1920 becomes 0x80, 0x07, 0, 0, and
    // a negative value goes in as its unsigned 32-bit pattern.
    auto le32 = [&p](std::size_t at, int v) {
        for (std::size_t k = 0; k < 4; ++k)
            p[at + k] = std::uint8_t(std::uint32_t(v) >> (8 * k));
    };
    p[0] = 0x00;
    p[1] = 0x10;
    le32(10, left);
    le32(14, top);
    le32(18, width);
    le32(22, height);
    p[26] = open ? 1 : 0;
    p[29] = std::uint8_t(id >> 8);
    p[30] = std::uint8_t(id);
    return CommandFrame::build(0x0100, p);
}

// An output shows a few layers at once, by its type: one more over its
// screen is refused with the layer's error and not opened; a layer beside
// the screen, or only touching its edge, counts for nothing there.
TEST(ProcessorModel, LayersBeyondWhatAnOutputShowsAreRefused)
{
    // Each output type paired with how many layers its screen may show; the loop opens exactly
    // that many, then tries one more.
    const std::pair<std::uint16_t, int> cases[] = {{0x0000, 2}, {0x0800, 4}, {0x2000, 6}, {0x4000, 6},
                                                   {0x2800, 12}, {0x1000, 4}};
    for (const auto &[type, limit] : cases) {
        SCOPED_TRACE(type);
        ProcessorState state;
        SimOutput out;
        out.id = MakePortId(0, 0, type);
        out.screen = SimScreen{};
        out.screen->mosaicLeft = 1920; // the screen spans 1920..3840 x 0..1080
        state.outputs.push_back(out);
        ProcessorModel model(state);
        // Slots 0 to limit-1 start 40 pixels apart from the screen's left edge at 1920, 10 down,
        // 200 square, so each lies over the screen and counts; with a limit of 12 the last starts
        // at 2360.
        for (int id = 0; id < limit; ++id)
            EXPECT_TRUE(model.OnCommand(LayerWindow(id, 1920 + 40 * id, 10, 200, 200)).empty()) << id;
        // Beside the screen and along its edges: nothing over it.
        EXPECT_TRUE(model.OnCommand(LayerWindow(limit, 0, 0, 1920, 1080)).empty());
        // This window starts at y = 1080, the screen's bottom edge, so sharing that edge alone is
        // not overlap.
        EXPECT_TRUE(model.OnCommand(LayerWindow(limit + 1, 1920, 1080, 100, 100)).empty());
        // Moving a layer over the screen adds none.
        EXPECT_TRUE(model.OnCommand(LayerWindow(0, 3000, 500, 200, 200)).empty());

        // Slot 300 spans 3700..4100 x 1000..1400 and so covers the screen's corner 3700..3840 x
        // 1000..1080; with limit layers already over the screen it is one too many.
        const auto refused = Decoded(model.OnCommand(LayerWindow(300, 3700, 1000, 400, 400)));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(std::get<LayerErrorReply>(refused[0].record).layerId, 300);
        EXPECT_EQ(model.State().layers[300].on, 0);
        EXPECT_EQ(model.State().layers[300].left, 0);
        // The layer beside it, stretched over the screen, is refused and stays where it was.
        EXPECT_EQ(Decoded(model.OnCommand(LayerWindow(limit, 0, 0, 1921, 1080))).size(), 1u);
        // One pixel wider, the window reaches x = 1921 and crosses the screen's left edge; after
        // the refusal the slot keeps the 1920 width of its earlier accepted command.
        EXPECT_EQ(model.State().layers[std::size_t(limit)].width, 1920);
        // Once one closes, another opens.
        EXPECT_TRUE(model.OnCommand(LayerWindow(1, 1960, 10, 200, 200, false)).empty());
        EXPECT_TRUE(model.OnCommand(LayerWindow(300, 3700, 1000, 400, 400)).empty());
        EXPECT_EQ(model.State().layers[300].on, 1);
    }
}

TEST(ProcessorModel, BlendingIsStoredAndEchoed)
{
    ProcessorState state;
    SimOutput out;
    out.id = MakePortId(2, 1, 0);
    out.screen = SimScreen{};
    state.outputs.push_back(out);
    ProcessorModel model(state);
    const auto echoed = Decoded(model.OnCommand(Command(0x0156, {{0, 2}, {1, 1}, {2, 0x01}, {3, 22}, {5, 0x01}, {6, 0x2C}})));
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(std::get<EdgeBlendingReply>(echoed[0].record).zones[0].start, 300);
    EXPECT_EQ(model.State().outputs[0].screen->blend[0].start, 300);
    EXPECT_EQ(model.State().outputs[0].screen->blend[0].enable, 1);
}

TEST(ProcessorModel, ScreenFormatAndLevelsAreStored)
{
    ProcessorState state;
    SimOutput out;
    out.id = MakePortId(1, 0, 0);
    state.outputs.push_back(out);
    ProcessorModel model(state);
    // A level for an output without a screen is dropped; the format makes the screen.
    model.OnCommand(Command(0x0150, {{0, 0}, {1, 0}, {2, 0}, {5, 1}, {6, 0x01}, {7, 0x00}, {8, 77}, {9, 0}}));
    EXPECT_FALSE(model.State().outputs[0].screen);
    model.OnCommand(Command(0x0159, {{0, 0x01}, {1, 0x00}, {2, 1}, {3, 12}, {4, 0x20}, {5, 0x08}, {6, 0x51}, {7, 0x04},
                                     {8, 0x10}, {9, 0}, {10, 0x08}, {11, 0}, {12, 0x00}, {13, 0x08}, {14, 0x38}, {15, 0x04},
                                     {16, 0x70}, {17, 0x11}, {18, 0x01}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0},
                                     {24, 0x80}, {25, 0x07}, {26, 0x38}, {27, 0x04}}));
    // Sent after the format command, a level command is kept: its byte 8 is the 77 read back as
    // contrast.
    model.OnCommand(Command(0x0150, {{0, 0}, {1, 0}, {2, 1}, {5, 1}, {6, 0x01}, {7, 0x00}, {8, 77}, {9, 0}}));
    // A copy held in a local, so the reference s taken into it stays valid through the checks.
    const ProcessorState after = model.State();
    ASSERT_TRUE(after.outputs[0].screen);
    const SimScreen &s = *after.outputs[0].screen;
    EXPECT_EQ(s.resolution, 12);
    EXPECT_EQ(s.outputWidth, 2080);
    EXPECT_EQ(s.outputHeight, 1105);
    EXPECT_EQ(s.windowLeft, 16);
    EXPECT_EQ(s.windowTop, 8);
    EXPECT_EQ(s.windowWidth, 2048);
    EXPECT_EQ(s.mosaicLeft, 70000);
    EXPECT_EQ(s.mosaicWidth, 1920);
    EXPECT_EQ(s.contrast, 77);
    EXPECT_EQ(s.brightness, 128);
}

TEST(ProcessorModel, TablesAreTakenOnlyInsideAnExchange)
{
    ProcessorModel model;
    LayerGroupMasks masks{};
    masks[3][0] = 0x81;
    const auto package = EncodeLayerGroups(masks)[0].build();
    EXPECT_TRUE(model.OnScenePackage(package.bytes()).empty());
    EXPECT_EQ(model.State().groups, LayerGroupMasks{});

    // Command 0x0105 with byte 0 set to 5 before the package and to 4 after it brackets the
    // exchange inside which the same package is taken.
    model.OnCommand(Command(0x0105, {{0, 5}}));
    model.OnScenePackage(package.bytes());
    model.OnCommand(Command(0x0105, {{0, 4}}));
    EXPECT_EQ(model.State().groups, masks);
    EXPECT_EQ(model.ExchangeReplies(), (std::vector<std::pair<int, int>>{{5, 255}, {5, 4}, {4, 0}}));
}

} // namespace
