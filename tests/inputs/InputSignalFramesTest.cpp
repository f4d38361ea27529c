// The input signal panel's frames, byte for byte, as the simulated processor
// receives them over loopback, and what the processor then holds; and the
// faults that must neither crash, retarget the panel nor write out of range.
#include "InputTestTables.h"

#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/InputReplies.h"
#include "device/protocol/ReplyDecoder.h"
#include "inputs/InputList.h"
#include "inputs/InputSignalCommands.h"
#include "inputs/InputSignalEditor.h"
#include "inputs/InputSignalView.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace slate;
using namespace slate::test;
using namespace std::chrono_literals;

namespace {

constexpr PortId kHdmiPort = 0x1800, kDpSignal = 0x2805, kFourKSignal = 0x6007, kSdiSignal = 0x2001;

using Bytes = std::vector<int>; // the parameter bytes a frame must carry; 0x55 after them

CommandFrame::Params Expected(const Bytes &first)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    for (std::size_t i = 0; i < first.size(); ++i)
        p[i] = std::uint8_t(first[i]);
    return p;
}

struct InputFrames : testing::Test {
    sim::ProcessorModel model;
    sim::ProcessorSimulator processor{"127.0.33.2"};
    std::unique_ptr<CFXSocket> link;
    InputTable inputs;
    std::vector<LayerAreaRefresh> refreshed;
    int rereads = 0;
    int fourKLayerRefreshes = 0;
    std::unique_ptr<InputSignalEditor> editor;
    std::unique_ptr<InputList> list;
    std::size_t framesBefore = 0;

    void SetUp() override
    {
        sim::ProcessorState state;
        for (PortId id : {kHdmiPort, kDpSignal, kFourKSignal, kSdiSignal}) {
            sim::SimInput input;
            input.id = id;
            input.areaPortIndex = std::uint8_t(PortIndexOf(id));
            sim::SimSignal s;
            s.signalWidth = id == kFourKSignal ? 3840 : 1920;
            s.signalHeight = id == kFourKSignal ? 2160 : 1080;
            s.cropWidth = s.signalWidth;
            s.cropHeight = s.signalHeight;
            s.brightness = s.contrast = s.saturation = s.red = s.green = s.blue = 128;
            input.signal = s;
            state.inputs.push_back(input);
        }
        model.SetState(state);
        model.Install(processor);
        ASSERT_TRUE(processor.Start());
        link = sim::ConnectedLinkTo(processor, QStringLiteral("127.0.33.2"));
        ASSERT_TRUE(link);

        FillInputs(inputs, {kHdmiPort, kDpSignal, kFourKSignal, kSdiSignal});
        for (PortId id : {kHdmiPort, kDpSignal, kSdiSignal})
            GiveSignal(inputs, id, 1920, 1080);
        GiveSignal(inputs, kFourKSignal, 3840, 2160);
        InputSignalEditor::Hooks hooks;
        hooks.send = [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); };
        hooks.refreshLayers = [this](const LayerAreaRefresh &r) { refreshed.push_back(r); };
        hooks.scheduleReread = [this] { ++rereads; };
        hooks.refreshFourKLayers = [this] { ++fourKLayerRefreshes; };
        editor = std::make_unique<InputSignalEditor>(inputs, hooks);
        list = std::make_unique<InputList>(inputs, *editor, hooks.send);
    }

    void TearDown() override { link.reset(); }

    void Show(PortId id, int area)
    {
        editor->Select(id, area);
        ASSERT_TRUE(editor->ShowInput(QString()));
    }

    // Waits for `count` more frames at the processor and returns them.
    std::vector<CommandFrame> NewFrames(std::size_t count)
    {
        const std::size_t want = framesBefore + count;
        EXPECT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return processor.Frames().size() >= want; }, 10s))
            << "frames " << processor.Frames().size() << " of " << want;
        std::vector<CommandFrame> all = processor.Frames();
        std::vector<CommandFrame> fresh(all.begin() + std::ptrdiff_t(std::min(framesBefore, all.size())), all.end());
        framesBefore = all.size();
        return fresh;
    }

    void ExpectFrames(const std::vector<std::pair<std::uint16_t, Bytes>> &expected)
    {
        const std::vector<CommandFrame> got = NewFrames(expected.size());
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got[i].id(), expected[i].first) << "frame " << i;
            const CommandFrame::Params want = Expected(expected[i].second);
            EXPECT_TRUE(std::equal(want.begin(), want.end(), got[i].params().begin())) << "frame " << i;
        }
    }

    sim::SimSignal Held(PortId id) const
    {
        for (const auto &input : model.State().inputs)
            if (input.id == id)
                return *input.signal;
        return {};
    }
};

TEST(InputLevels, ConversionsBothWays)
{
    for (auto [percent, level] : {std::pair{100, 255}, {50, 128}, {1, 3}, {0, 0}})
        EXPECT_EQ(BrightnessToLevel(percent), level) << percent;
    EXPECT_EQ(LevelToBrightness(128), 50);
    for (auto [value, level] : {std::pair{-100, 0}, {0, 128}, {50, 191}, {100, 255}})
        EXPECT_EQ(ColourToLevel(value), level) << value;
    // The one-step colour drift: 50 goes out as 191 and comes back as 49.
    EXPECT_EQ(LevelToColour(191), 49);
}

TEST_F(InputFrames, CropAndLevelsDownload)
{
    Show(kHdmiPort, 0);
    CropEdits crop{0, 0, 1000, 1080};
    LevelEdits levels;
    levels.brightness = 50;
    levels.red = 50;
    levels.contrast = 100;
    levels.saturation = 200;
    levels.sharpness = 3;
    inputs.FindInputByPortId(kHdmiPort)->signal->CROPHACTIVE = 1000;
    // A left position of 1200 with a width of 1000 becomes 920.
    EXPECT_EQ(editor->OnCropEdit(kCropLeft, 1200, crop, levels), 920);
    ExpectFrames({{CMD_SET_INPUT_PICTURE,
                   {0x00, 0x18, 0, 0x98, 0x03, 0, 0, 0xE8, 0x03, 0x38, 0x04, 0x80, 0x07, 0x38, 0x04, 128, 191, 255,
                    128, 200, 128, 3, 0}}});
    const sim::SimSignal held = Held(kHdmiPort);
    EXPECT_EQ(held.cropLeft, 920);
    EXPECT_EQ(held.cropWidth, 1000);
    EXPECT_EQ(held.brightness, 128);
    EXPECT_EQ(held.red, 191);
    EXPECT_EQ(held.saturation, 200);
    EXPECT_EQ(held.sharpness, 3);
    ASSERT_FALSE(refreshed.empty());
    EXPECT_EQ(refreshed.back(), (LayerAreaRefresh{kHdmiPort, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 0}));

    // Crop on, then the resets: each reset asks for a re-read.
    editor->SetCropOn(true, crop, levels);
    NewFrames(1);
    EXPECT_EQ(Held(kHdmiPort).cropOn, 1);
    EXPECT_EQ(refreshed.back().part, (EdgeRect{920, 0, 1920, 1080}));
    editor->ResetCrop();
    editor->ResetLevels();
    ExpectFrames({{CMD_SET_INPUT_PICTURE, {0x00, 0x18, 1}}, {CMD_SET_INPUT_PICTURE, {0x00, 0x18, 2}}});
    EXPECT_EQ(rereads, 2);
    EXPECT_EQ(Held(kHdmiPort).cropOn, 0);
    EXPECT_EQ(Held(kHdmiPort).cropWidth, 1920);
    EXPECT_EQ(Held(kHdmiPort).red, 128);
    editor->Reread();
    ExpectFrames({{CMD_GET_INPUT_SIGNAL, {0x00, 0x18}}});
}

TEST_F(InputFrames, NegativeAndOversizedCropIsClamped)
{
    Show(kHdmiPort, 0);
    CropEdits crop{-50, 0, 1920, 5000};
    EXPECT_EQ(editor->OnCropEdit(kCropLeft, -50, crop, {}), 0);
    NewFrames(1);
    editor->Download({-50, -7, 70000, 5000}, {});
    NewFrames(1);
    const sim::SimSignal held = Held(kHdmiPort);
    EXPECT_EQ(held.cropLeft, 0);
    EXPECT_EQ(held.cropTop, 0);
    EXPECT_EQ(held.cropWidth, 1920);
    EXPECT_EQ(held.cropHeight, 1080);
}

TEST_F(InputFrames, AreaWindowsOfAFourKInput)
{
    Show(kFourKSignal, 2);
    // The reset puts area B back to its quarter of the 3840 x 2160 frame.
    const auto shown = editor->ResetCrop();
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, (CropEdits{1920, 0, 1920, 1080}));
    ExpectFrames({{CMD_SET_LIVE_CROP, {0x07, 2, 0x80, 0x07, 0, 0, 0x80, 0x07, 0x38, 0x04, 0x00, 0x0F, 0x70, 0x08}}});
    EXPECT_EQ(model.State().inputs[2].areas[1], (sim::SimArea{1920, 0, 1920, 1080}));
    EXPECT_EQ(refreshed.back(), (LayerAreaRefresh{kFourKSignal, {0, 0, 3840, 2160}, {1920, 0, 3840, 1080}, 2}));

    // Typing the value the area has sends nothing; a new width is bounded by the frame.
    CropEdits edits = *shown;
    EXPECT_EQ(editor->OnCropEdit(kCropLeft, 1920, edits, {}), 1920);
    EXPECT_EQ(editor->OnCropEdit(kCropWidth, 3000, edits, {}), 1920);
    EXPECT_EQ(editor->OnCropEdit(kCropTop, 100, edits, {}), 100);
    ExpectFrames({{CMD_SET_LIVE_CROP, {0x07, 2, 0x80, 0x07, 100, 0, 0x80, 0x07, 0x38, 0x04, 0x00, 0x0F, 0x70, 0x08}}});
    EXPECT_EQ(model.State().inputs[2].areas[1].top, 100);
    EXPECT_EQ(rereads, 0);
}

TEST_F(InputFrames, QueriesWhenACellOpens)
{
    list->Layout().Layout(inputs);
    // HDMI: the clock query, then the timing query of the timing group.
    list->OpenCell({0, kCellWhole});
    ExpectFrames({{CMD_GET_VGA_CLOCK, {0x00, 0x18, 0xFF}}, {CMD_EDID_TIMING, {0x00, 0x00, 0xFF}}});
    // DP: the pan query too.
    list->OpenCell({1, kCellWhole});
    ExpectFrames({{CMD_GET_VGA_CLOCK, {0x05, 0x28, 0xFF}},
                  {CMD_DP_PAN, {0x05, 0x28, 1, 1}},
                  {CMD_EDID_TIMING, {0x05, 0x00, 0xFF}}});
    // Area C of the four-area input.
    list->OpenCell({2, 3});
    EXPECT_EQ(editor->Area(), 3);
    ExpectFrames({{CMD_GET_VGA_CLOCK, {0x07, 0x60, 0xFF}}, {CMD_EDID_TIMING, {0x07, 0x00, 0xFF}}});
    // From the canvas: timing, clock and (DP) pan, all by the record's source word.
    ASSERT_TRUE(list->ShowInputSignal(kDpSignal, 0));
    ExpectFrames({{CMD_EDID_TIMING, {0x05, 0x28, 0xFF}},
                  {CMD_GET_VGA_CLOCK, {0x05, 0x28, 0xFF}},
                  {CMD_DP_PAN, {0x05, 0x28, 1, 1}}});
    EXPECT_FALSE(list->ShowInputSignal(0x1F7F, 0));
}

TEST_F(InputFrames, MatrixLinkAndBaudRate)
{
    Show(kSdiSignal, 0);
    // "B" enables the controls and sends nothing; "Set" sends the link.
    EXPECT_TRUE(editor->PickMatrixType(1, 300, 4, 2));
    editor->SetMatrixLink(300, 4, 2);
    Bytes set{44, 4, 1, 2};
    set.resize(31, 0x55);
    set.push_back(1);
    ExpectFrames({{CMD_SET_MATRIX, set}});
    EXPECT_EQ(inputs.FindInputByPortId(kSdiSignal)->signal->MATRIXIPID, 300); // stored whole, sent as its low byte
    EXPECT_EQ(model.State().matrix, (sim::SimMatrixLink{44, 4, 1, 2}));
    // "Not Connection" disables the controls and sends at once.
    EXPECT_FALSE(editor->PickMatrixType(4, 7, 8, 0));
    Bytes none{7, 8, 255, 0};
    none.resize(31, 0x55);
    none.push_back(1);
    ExpectFrames({{CMD_SET_MATRIX, none}});
    // "921600" alone.
    editor->ChangeBaudRate(5);
    Bytes baud{0x55, 0x55, 0x55, 5};
    baud.resize(31, 0x55);
    baud.push_back(2);
    ExpectFrames({{CMD_SET_MATRIX, baud}});
    EXPECT_EQ(model.State().matrix.baud, 5);
    // A record with code 0 checks "P" and "Kestralon": "Set" sends two frames.
    inputs.FindInputByPortId(kSdiSignal)->signal->MATRIXCONNECT = 0;
    Show(kSdiSignal, 0);
    editor->SetMatrixLink(1, 2, 0);
    const auto two = NewFrames(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].params()[2], 0);
    EXPECT_EQ(two[1].params()[2], 0);
}

TEST_F(InputFrames, FourKSourceSwitch)
{
    Show(kFourKSignal, 0);
    ASSERT_TRUE(editor->SwitchFourKSource());
    ExpectFrames({{CMD_SET_4K_SOURCE, {7, 1}}, {CMD_EDID_TIMING, {0x07, 0x60, 0xFF}}});
    EXPECT_EQ(inputs.FindInputByPortId(kFourKSignal)->PORTSRC, 1);
    EXPECT_EQ(model.State().inputs[2].sourceKind, 1);
    EXPECT_EQ(fourKLayerRefreshes, 1);
    ASSERT_TRUE(editor->SwitchFourKSource());
    ExpectFrames({{CMD_SET_4K_SOURCE, {7, 0}}, {CMD_EDID_TIMING, {0x07, 0x60, 0xFF}}});
    EXPECT_EQ(model.State().inputs[2].sourceKind, 0);
    // Any other input: nothing.
    Show(kHdmiPort, 0);
    EXPECT_FALSE(editor->SwitchFourKSource());
}

TEST_F(InputFrames, Faults)
{
    // An input with a port record but no signal record: the click asks for
    // what the port allows, the panel shows nothing and sends no edit.
    inputs.FindInputByPortId(kSdiSignal)->signal.reset();
    list->OpenCell({3, kCellWhole});
    ExpectFrames({{CMD_GET_VGA_CLOCK, {0x01, 0x20, 0xFF}}, {CMD_EDID_TIMING, {0x01, 0x00, 0xFF}}});
    EXPECT_FALSE(editor->IsShowing());
    editor->Download({1, 2, 3, 4}, {});
    editor->SetMatrixLink(1, 2, 3);
    EXPECT_FALSE(editor->ResetCrop());
    editor->ResetLevels();
    EXPECT_FALSE(ViewSignalPanel(*editor, inputs, QStringLiteral("English")));
    // Its first report fills the panel.
    const InputList::Refresh refresh = list->RefreshInput(Signal(kSdiSignal, 720, 576));
    EXPECT_TRUE(refresh.reshowPanel);
    EXPECT_EQ(refresh.lastInput, 3);

    // A report about another four-area input does not take the panel over.
    Show(kHdmiPort, 0);
    EXPECT_FALSE(list->RefreshInput(Signal(kFourKSignal, 3840, 2160)).reshowPanel);
    EXPECT_EQ(editor->ShownPortId(), kHdmiPort);
    EXPECT_TRUE(list->RefreshInput(Signal(kHdmiPort, 1280, 720)).reshowPanel);
    // A report for no input is ignored.
    EXPECT_EQ(list->RefreshInput(Signal(0x1F7F, 1, 1)).lastInput, -1);

    // Nothing went out since the two queries: the next frame is the re-read.
    editor->Reread();
    ExpectFrames({{CMD_GET_INPUT_SIGNAL, {0x00, 0x18}}});
}

// The crop group's title carries the signal's size in every language.
TEST_F(InputFrames, CropTitleInEachLanguage)
{
    Show(kHdmiPort, 0);
    const struct {
        const char *language, *title;
    } cases[] = {{"English", "Image Crop(1920×1080)"},
                 {"Chinese", "图像截取(1920×1080)"},
                 {"Russian", "Обрезка изображения(1920×1080)"}};
    for (const auto &c : cases) {
        const auto view = ViewSignalPanel(*editor, inputs, QString::fromLatin1(c.language));
        ASSERT_TRUE(view) << c.language;
        EXPECT_EQ(view->cropTitle, QString::fromUtf8(c.title)) << c.language;
    }
    inputs.FindInputByPortId(kHdmiPort)->signal->SIGNALHACTIVE = 0;
    EXPECT_EQ(ViewSignalPanel(*editor, inputs, QStringLiteral("Russian"))->cropTitle,
              QStringLiteral("Обрезка изображения(No Signal)"));
}

TEST(InputMatrixText, StopsAt32BytesWithoutAZero)
{
    CommandFrame::Params p;
    p.fill('A');
    const auto replies = DecodeReply(CommandFrame::build(0x0133, p));
    ASSERT_EQ(replies.size(), 1u);
    const auto *text = std::get_if<MatrixTextReply>(&replies[0].record);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, QString(32, QLatin1Char('A')));
}

} // namespace
