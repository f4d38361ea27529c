// "Download Output Settings" from the canvas of the real main window on a
// loopback link: the layers go, the worker sends every screen with its
// pauses, and the simulated processor read back before then holds what
// the canvas shows.
#include "LinkedWindowFixture.h"
#include "support/Eventually.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "workarea/OutputSettingsDownload.h"
#include "shell/status/SystemStatus.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/WriteBackSequence.h"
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
        // Read back: the output table then holds the processor's outputs.
        BringLinkUp();
        ASSERT_TRUE(ReadBackDone(1));
        ASSERT_EQ(services->outputs().count(), 2);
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

// On the paced network link the closing exchange follows the last queued
// frame and its pause; it never overtakes them.
struct OutputSettingsOnPacedLink : LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState state;
        for (PortId port : kPorts)
            state.outputs.push_back(sim::SimOutput{port, std::nullopt, std::nullopt});
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueSpacingMs = LinkSettings{}.queueSpacingMs; });
        ASSERT_FALSE(HasFatalFailure());
        BringLinkUp();
        ASSERT_TRUE(ReadBackDone(1));
        ASSERT_EQ(services->outputs().count(), 2);
    }
};

TEST_F(OutputSettingsOnPacedLink, TheClosingExchangeFollowsTheGammaTables)
{
    CPaintDlg *canvas = window->WorkArea()->PaintDlg();
    canvas->OnScreenAdded(NewScreenInfo(1, kPorts[1]));
    const std::size_t before = processor.Frames().size();
    canvas->OnCommand(CPaintDlg::kCmdDownloadOutputSettings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.OutputDownloadsEnded() == 1; }, 15000));
    std::vector<std::uint16_t> order;
    const auto frames = processor.Frames();
    for (std::size_t i = before; i < frames.size(); ++i) {
        const std::uint16_t id = frames[i].id();
        if (id != CMD_GET_DEVICE_STATE && !(id == CMD_DATA_EXCHANGE && frames[i].params()[0] != 1))
            order.push_back(id);
    }
    EXPECT_EQ(order, (std::vector<std::uint16_t>{CMD_SET_OUTPUT_FORMAT, CMD_SET_OUTPUT_ADJUST, CMD_SET_OUTPUT_ADJUST,
                                                 CMD_SET_EDGE_BLENDING, CMD_SET_GAMMA_CURVE, CMD_DATA_EXCHANGE}));
}

// More than 40 outputs: the packaged exchange runs to its end, and the
// processor holds the screens the canvas shows.
struct ManyOutputSettings : LinkedWindowFixture {
    static constexpr int kOutputs = 44;
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState state;
        for (int i = 0; i < kOutputs; ++i) {
            sim::SimScreen screen;
            screen.mosaicLeft = 1920 * (i % 8);
            screen.mosaicTop = 1080 * (i / 8);
            state.outputs.push_back(sim::SimOutput{MakePortId(i % 8, i / 8, 0), screen, std::nullopt});
        }
        StartLinkedWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        SetManyOutputs(true);
        BringLinkUp();
        ASSERT_TRUE(ReadBackDone(1));
        ASSERT_EQ(services->outputs().count(), kOutputs);
    }
    void TearDown() override
    {
        SetManyOutputs(false);
        LinkedWindowFixture::TearDown();
    }
};

TEST_F(ManyOutputSettings, TheExchangeRunsToItsEnd)
{
    _SCREEN_INFO &screen = *services->outputs().at(3)->screen;
    screen.mosaicLeft = 7000;
    screen.brightness = 77;
    window->WorkArea()->PaintDlg()->OnCommand(CPaintDlg::kCmdDownloadOutputSettings);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto replies = processorModel.ExchangeReplies();
            return !replies.empty() && replies.back() == std::pair<int, int>{8, 0}
                   && window->Sync().WriteBack().OpenExchange() == WriteBackSequence::kNone;
        },
        20000));
    const auto replies = processorModel.ExchangeReplies();
    EXPECT_EQ(replies.front(), (std::pair<int, int>{7, 255}));
    const sim::SimScreen held = *processorModel.State().outputs[3].screen;
    EXPECT_EQ(held.mosaicLeft, 7000);
    EXPECT_EQ(held.brightness, 77);
    EXPECT_EQ(processorModel.OutputDownloadsEnded(), 0); // nothing one command at a time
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
