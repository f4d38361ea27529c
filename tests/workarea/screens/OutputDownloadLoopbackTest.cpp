// The output-settings download from the canvas reaches the simulated
// processor over UDP on loopback, screen by screen and field by field.
#include "ScreenLoopbackFixture.h"

using namespace slate;
using namespace slate::test;

// Two screens, on outputs 0 and 2, with none on output 1, so the check also covers an output the
// download must leave empty.
TEST_F(ScreenLoopbackTest, DownloadedScreensMatchTheCanvasRecords)
{
    _SCREEN_INFO first = NewScreenInfo(1, kPorts[0], 200, 90);
    // Masking keeps the low 12 bits: 0x1234 & 0x0FFF is 0x234, that is 564.
    first.windowLeft = 0x1234 & 0x0FFF;
    // 70000 does not fit in 16 bits; Stored copies mosaicLeft without narrowing it.
    first.mosaicLeft = 70000;
    first.mosaicTop = 1080;
    first.edgeBlend[0] = {1, 0, 22, 2, 300, 512};
    first.edgeBlend[3] = {1, 1, 50, 4, 100, 256};
    first.userTables[1] = {10, 20, 200, 250};
    _SCREEN_INFO third = NewScreenInfo(2, kPorts[2]);
    third.resolutionIndex = 12;
    third.outputWidth = 2560;
    third.outputHeight = 1600;
    third.mosaicLeft = 0;
    dlg->OnScreenAdded(first);
    dlg->OnScreenAdded(third);

    RunDownload();
    ASSERT_TRUE(WaitAcknowledged(2 * 5)); // the exchange frame goes out unqueued
    // Polls for up to ten seconds until the model has counted exactly one ended output download.
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return model.OutputDownloadsEnded() == 1; },
                                                 std::chrono::seconds(10)));

    // Takes one copy of the state; output 1 had no screen added and must still have none.
    const auto state = model.State();
    ASSERT_TRUE(state.outputs[0].screen);
    EXPECT_FALSE(state.outputs[1].screen);
    ASSERT_TRUE(state.outputs[2].screen);
    EXPECT_EQ(*state.outputs[0].screen, Stored(first));
    EXPECT_EQ(*state.outputs[2].screen, Stored(third));
}

// When the many-outputs source answers true, the processor's first exchange reply must be the pair
// 7, 255, and no screen is written to any output.
TEST_F(ScreenLoopbackTest, ManyOutputsOpenTheExchangeInstead)
{
    dlg->OnScreenAdded(NewScreenInfo(1, kPorts[0]));
    dlg->SetManyOutputsSource([] { return true; });
    RunDownload();
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return !model.ExchangeReplies().empty(); },
                                                 std::chrono::seconds(10)));
    EXPECT_EQ(model.ExchangeReplies().front(), (std::pair<int, int>{7, 255}));
    EXPECT_FALSE(model.State().outputs[0].screen); // nothing per output
}
