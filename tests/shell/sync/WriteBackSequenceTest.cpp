#include "shell/sync/WriteBackSequence.h"

#include "shell/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

_PORT_INFO WrittenPort(PortId id, int index, int total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = std::uint32_t(index);
    port.total = std::uint32_t(total);
    return port;
}

struct WriteBackTest : ::testing::Test {
    InputTable inputs;
    OutputTable outputs;
    LayerTable layers;
    DeviceModel model{inputs, outputs, layers};
    ManualTimers timers;
    RecordingLink link{timers};
    RecordingUi ui;
    ReadBackSequence readBack{model, link.link, timers, ui.ui};
    WriteBackSequence writeBack{model, link.link, timers, ui.ui, readBack};

    void reply(int sub, int result) { writeBack.OnReplyDataExchange(DataExchangeReply{{sub, result, 0}}); }
    void openLayers(int count)
    {
        for (int i = 0; i < count; ++i) {
            _LAYER_INFO layer;
            layer.id = i;
            layer.onOff = 1;
            layers.ApplyLayer(&layer);
        }
    }
};

TEST_F(WriteBackTest, WithoutFourKInputsOnlyTheExchangeOpens)
{
    writeBack.OnDownloadData();
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0105}));
    EXPECT_EQ(link.sent[0].params[0], 5);
    EXPECT_EQ(ui.progressTexts, (std::vector<QString>{"Set Data To Destination..."}));
    EXPECT_FALSE(ui.progressShown); // the exchange runs without the busy display
}

TEST_F(WriteBackTest, FourKAreasGoFirstAndTheExchangeWaitsForThem)
{
    inputs.AllocInputTable(2);
    inputs.SetInputPortInfo(WrittenPort(MakePortId(0, 0, PortType::Hdmi), 0, 2));
    inputs.SetInputPortInfo(WrittenPort(MakePortId(5, 0, PortType::FourK), 1, 2));
    inputs.at(1)->PORTSRC = 1;
    inputs.at(1)->areas[1] = {5, 2, 1, 1920, 0, 1920, 1080, 3840, 2160};
    link.settled = false;
    writeBack.PrepareDownload();
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0439, 0x043A, 0x043A, 0x043A, 0x043A}));
    EXPECT_EQ(link.sent[0].params[0], 0); // a never-reported area keeps its defaults
    EXPECT_EQ(link.sent[0].params[1], 1);
    const auto &area2 = link.sent[2].params;
    EXPECT_EQ(std::vector<int>(area2.begin(), area2.begin() + 15),
              (std::vector<int>{0x05, 2, 0x80, 0x07, 0, 0, 0x80, 0x07, 0x38, 0x04, 0x00, 0x0F, 0x70, 0x08, 0x55}));

    timers.advance(500);
    EXPECT_EQ(link.ids().size(), 5u);
    link.settled = true;
    timers.advance(20);
    EXPECT_EQ(link.ids().back(), 0x0105);
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kDownload);
}

TEST_F(WriteBackTest, TheProcessorLeadsTheDownloadTableByTable)
{
    openLayers(2);
    writeBack.PrepareDownload();
    for (int result : {255, 0, 5, 2, 3, 6, 1})
        reply(5, result);
    timers.advance(1000);
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 5, 2, 3, 6, 1, 4}));
    reply(5, 4);
    EXPECT_EQ(link.ids().back(), 0x0105);
    EXPECT_EQ(link.sent.back().params[0], 4);

    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo(WrittenPort(0, 0, 1));
    outputs.at(0)->screen = NewScreenInfo(1, 0);
    outputs.at(0)->screen->captionShown = {1, 1};
    reply(4, 0);
    EXPECT_EQ(outputs.at(0)->screen->captionShown, (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_GE(ui.busyEnded, 1);
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kNone);
}

TEST_F(WriteBackTest, ExchangeRepliesAreAnsweredOnlyInsideOurExchange)
{
    reply(5, 255);
    reply(7, 255);
    EXPECT_TRUE(link.sent.empty());

    writeBack.PrepareDownload();
    reply(5, 255);
    reply(5, 255); // a repeat resends
    reply(7, 255); // not the exchange we opened
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 0}));

    reply(4, 255);
    EXPECT_EQ(ui.messages, (std::vector<QString>{"Scence Data Error！"}));
    reply(5, 255);
    EXPECT_EQ(link.sceneKinds().size(), 2u);
}

TEST_F(WriteBackTest, OutputSettingsExchange)
{
    // Its busy display lasts until the processor's done.
    writeBack.SendOutputSettings();
    ASSERT_TRUE(ui.progressShown);
    EXPECT_EQ(ui.progressTexts.back(), "Set Output Setting...");
    writeBack.OpenOutputSettingsExchange();
    for (int result : {255, 0, 5})
        reply(7, result);
    EXPECT_EQ(link.sceneKinds(), (std::vector<int>{0, 5}));
    EXPECT_EQ(link.sent.back().params[0], 6);
    EXPECT_TRUE(ui.progressShown);
    reply(8, 0);
    EXPECT_EQ(writeBack.OpenExchange(), WriteBackSequence::kNone);
    EXPECT_FALSE(ui.progressShown);
}

TEST_F(WriteBackTest, AReadBackRequestStartsTheWholeSequence)
{
    reply(9, 0);
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0185}));
}

TEST_F(WriteBackTest, LayerPackagesArePacedAndTakenFromTheSnapshot)
{
    openLayers(kLayerCount);
    writeBack.PrepareDownload();
    // Edits after the download started are not sent.
    layers.FindLayer(0)->HS = 777;
    reply(5, 5);
    EXPECT_EQ(link.sceneKinds().size(), 1u);
    timers.advance(10 * 40);
    ASSERT_EQ(link.sceneKinds().size(), 11u);
    std::vector<std::int64_t> times;
    for (const auto &s : link.sent)
        if (s.id == 0)
            times.push_back(s.at);
    EXPECT_EQ(times.front(), 0);
    EXPECT_EQ(times.back(), 400);
    const auto &first = link.sent[1].package;
    EXPECT_EQ(first.data[12] | first.data[13] | first.data[14] | first.data[15], 0);
}

} // namespace
