#include "shell/sync/ReadBackSequence.h"

#include "shell/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

using namespace slate;
using namespace slate::test;

namespace {

struct ReadBackTest : ::testing::Test {
    InputTable inputs;
    OutputTable outputs;
    LayerTable layers;
    DeviceModel model{inputs, outputs, layers};
    ManualTimers timers;
    RecordingLink link{timers};
    RecordingUi ui;
    ReadBackSequence readBack{model, link.link, timers, ui.ui};

    ReadBackTest()
    {
        ui.ui.resetAll = [this](bool release) {
            ++ui.resets;
            model.ResetAll(release);
        };
    }
};

TEST_F(ReadBackTest, NotConnectedOnlyTellsSo)
{
    ui.linkUp = false;
    inputs.AllocInputTable(2);
    readBack.OnUploadData();
    readBack.RestAllAndGetData();
    EXPECT_EQ(ui.messages, (std::vector<QString>{"System is not Connection", "System is not Connection"}));
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(ui.resets, 0);
    EXPECT_EQ(inputs.count(), 2u);
}

TEST_F(ReadBackTest, CancelledConfirmationDoesNothing)
{
    ui.confirmAnswer = false;
    readBack.OnUploadData();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_EQ(ui.resets, 0);
}

TEST_F(ReadBackTest, ReadAllFollowsDeviceInfoAfterThreeSecondsWithCountersZeroed)
{
    inputs.AllocInputTable(3);
    readBack.OnUploadData();
    EXPECT_EQ(ui.resets, 1);
    EXPECT_EQ(inputs.count(), 0u);
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250}));

    // Screen reports counted while waiting do not count for this read.
    model.newScreens = 5;
    model.screenReports = 7;
    timers.advance(2999);
    EXPECT_EQ(link.ids().size(), 1u);
    timers.advance(1);
    ASSERT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0185}));
    EXPECT_EQ(link.sent[1].at, 3000);
    EXPECT_EQ(link.sent[1].params[0], 0xFF);
    EXPECT_EQ(link.sent[1].params[1], 0x55);
    EXPECT_EQ(model.newScreens, 0);
    EXPECT_EQ(model.screenReports, 0);
    EXPECT_TRUE(model.poweredUpRead);
    EXPECT_TRUE(readBack.Reading());

    readBack.OnLayersComplete();
    EXPECT_FALSE(readBack.Reading());
    EXPECT_EQ(ui.busyEnded, 1);
    timers.advance(120000);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ReadBackTest, SilentProcessorEndsWithTheTimeOut)
{
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    EXPECT_TRUE(ui.progressShown);
    timers.advance(60000);
    EXPECT_FALSE(ui.progressShown);
    EXPECT_EQ(ui.messages, (std::vector<QString>{"Get Data From Desitination Timeout!"}));
}

// Whatever ends a read, the layer view shows what arrived.
TEST_F(ReadBackTest, TheTimeOutShowsTheLayerView)
{
    int layerViews = 0;
    QObject::connect(&model, &DeviceModel::layerViewRequested, [&] { ++layerViews; });
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(63000);
    EXPECT_EQ(layerViews, 1);
}

// With Ethernet outputs on a network link the preview's start ends the busy
// display; when it never starts, a time-out ends it and says so.
TEST_F(ReadBackTest, EthernetOutputsWaitForThePreviewStartThenTimeOut)
{
    outputs.AllocOutputTable(1);
    outputs.SetOutputPortInfo({MakePortId(0, 1, 0x1800), 0, 1, {}});
    for (bool previewStarts : {true, false}) {
        SCOPED_TRACE(previewStarts);
        ui.messages.clear();
        ui.busyEnded = 0;
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        ASSERT_TRUE(ui.progressShown);
        readBack.OnLayersComplete();
        EXPECT_TRUE(ui.progressShown);
        EXPECT_EQ(ui.busyEnded, 0);
        if (previewStarts)
            ui.ui.endBusy();
        timers.advance(ReadBackTiming().previewStartWaitMs);
        EXPECT_FALSE(ui.progressShown);
        EXPECT_EQ(ui.busyEnded, 1);
        EXPECT_EQ(ui.messages.size(), previewStarts ? 0u : 1u);
    }
}

TEST_F(ReadBackTest, NetworkWaitsForPowerUp)
{
    ui.poweredUp = false;
    readBack.StartGetData(QStringLiteral("reading"));
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250}));
    timers.advance(3000);
    EXPECT_EQ(ui.messages, (std::vector<QString>{"Waitting Power Up"}));
    ui.poweredUp = true;
    timers.advance(3000); // the poll sees power-up and starts over
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0250, 0x0185}));
}

TEST_F(ReadBackTest, ProgressWindowOnSerialAlwaysOnNetworkOnlyWhenHidden)
{
    for (bool serial : {true, false}) {
        SCOPED_TRACE(serial);
        link.serial = serial;
        ui.progressShown = true;
        ui.progressTexts.clear();
        readBack.StartGetData(QStringLiteral("reading"));
        timers.advance(3000);
        EXPECT_EQ(ui.progressTexts.size(), serial ? 1u : 0u);
    }
}

TEST_F(ReadBackTest, ARepeatedRequestStartsOverWithOneRead)
{
    readBack.StartGetData(QStringLiteral("a"));
    timers.advance(1000);
    readBack.StartGetData(QStringLiteral("b"));
    timers.advance(3000);
    EXPECT_EQ(link.ids(), (std::vector<std::uint16_t>{0x0250, 0x0250, 0x0185}));
    EXPECT_EQ(link.sent[2].at, 4000);
}

} // namespace
