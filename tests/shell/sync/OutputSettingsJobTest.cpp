// "Download Output Settings" from the canvas of the real main window on a
// loopback link: the layers go, the worker sends every screen with its
// pauses, and the simulated processor read back before then holds what
// the canvas shows.
#include "LinkedWindowFixture.h"
#include "support/Eventually.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "workarea/OutputSettingsDownload.h"
#include "shell/sync/StateSync.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

constexpr PortId kPorts[] = {0x0000, 0x0001};

struct OutputSettingsFromCanvas : LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState state;
        for (PortId port : kPorts)
            state.outputs.push_back(sim::SimOutput{port, std::nullopt, std::nullopt});
        StartLinkedWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        CFXSocket *link = &services->link();
        // The link comes up with the processor's first state report and the
        // processor is read back: the output table then holds its outputs.
        link->SendCommand(CMD_GET_DEVICE_STATE, CommandFrame::blankParams());
        ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.ReadAllRequests() == 1; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return services->outputs().count() == 2 && !window->Sync().ReadBack().Reading(); }, 10000));
    }
};

TEST_F(OutputSettingsFromCanvas, TheProcessorHoldsTheCanvasScreensAfterTheDownload)
{
    CPaintDlg *canvas = window->WorkArea()->PaintDlg();
    _SCREEN_INFO screen = NewScreenInfo(1, kPorts[1], 90, 200);
    screen.mosaicLeft = 5000;
    screen.edgeBlend[1] = {1, 1, 25, 3, 100, 700};
    screen.userTables[2] = {5, 6, 7, 8};
    canvas->OnScreenAdded(screen);

    canvas->OnCommand(CPaintDlg::kCmdDownloadOutputSettings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.OutputDownloadsEnded() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.State().outputs[1].screen.has_value(); }, 5000));

    const sim::SimScreen held = *processorModel.State().outputs[1].screen;
    EXPECT_EQ(held.mosaicLeft, 5000);
    EXPECT_EQ(held.mosaicWidth, screen.mosaicWidth);
    EXPECT_EQ(held.brightness, 90);
    EXPECT_EQ(held.contrast, 200);
    EXPECT_EQ(held.blend[1], (sim::SimBlendZone{1, 1, 25, 3, 100, 700}));
    EXPECT_EQ(held.gamma[8], 5);
    EXPECT_EQ(held.gamma[11], 8);
    EXPECT_FALSE(processorModel.State().outputs[0].screen);
    const CCell *cell = canvas->canvas().model().FindScreen(kPorts[1]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->m_rcOutput.left, held.mosaicLeft);
}

// The pauses are timers on the window thread: nothing waits, and the rest of
// the download goes when the context does.
TEST(OutputSettingsDownload, PausesAreTimersAndTheRunEndsOnce)
{
    std::vector<std::uint16_t> sent;
    int ends = 0;
    OutputTable outputs;
    outputs.AllocOutputTable(2);
    QObject context;
    RunOutputDownloadPlan(
        BuildOutputDownloadPlan(outputs, false),
        [&](std::uint16_t id, const CommandFrame::Params &) { sent.push_back(id); }, TimerWaitOn(&context),
        [&] { ++ends; });
    EXPECT_TRUE(sent.empty()); // a pause comes first
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 5000));
    EXPECT_EQ(sent, (std::vector<std::uint16_t>{0x0105}));

    auto gone = std::make_unique<QObject>();
    RunOutputDownloadPlan(
        BuildOutputDownloadPlan(outputs, false),
        [&](std::uint16_t id, const CommandFrame::Params &) { sent.push_back(id); }, TimerWaitOn(gone.get()),
        [&] { ++ends; });
    gone.reset();
    test::RunTimersDueWithin(kOutputDownloadPauseMs); // the plan's first pause would be due by then
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(sent.size(), 1u);
}

} // namespace
