// The real main window on the simulated processor: a read-back's busy
// display is the read's own. What ends another wait's display (a download's
// late confirmation, a job-done report, the end of a busy or loading
// processor, a logo or background answer) arriving while the read runs
// leaves it, so the canvas takes no arrow key until the read's copy is in
// place, and nothing the operator did is sent and then undone by it.
#include "LinkedWindowFixture.h"

#include "device/protocol/ReplyIds.h"
#include "shell/CProgressDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/CanvasClicks.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <optional>

namespace slate {
namespace {

using namespace testing_support;

sim::Answer ProcessorReply(std::uint16_t id, std::initializer_list<std::uint8_t> first)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    std::copy(first.begin(), first.end(), params.begin());
    const CommandFrame frame = CommandFrame::build(id, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

// The device-state report: byte 0 the background load, 2 powered up, 18 the state.
sim::Answer DeviceStateReport(std::uint8_t state, std::uint8_t loading = 0)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    std::fill(params.begin(), params.begin() + 19, 0);
    params[0] = loading;
    params[2] = 1;
    params[18] = state;
    const CommandFrame frame = CommandFrame::build(RPL_DEVICE_STATE, params);
    return {frame.bytes().begin(), frame.bytes().end()};
}

struct ReadBusyDisplay : LinkedWindowFixture {
    std::optional<HeldAnswer> held;
    int layer = -1;

    void SetUp() override
    {
        LinkedWindowFixture::SetUp();
        StartLinkedWindow(LayersOnASmallWall(1));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(showWholeWindow());
        BringLinkUp();
        ASSERT_TRUE(FirstReadBackEnded());
        held.emplace(processor);
    }

    int LayerMoves() const
    {
        const auto frames = processor.Frames();
        return int(std::count_if(frames.begin(), frames.end(),
                                 [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; }));
    }
    int ShownLeft() const { return services->layers().FindLayer(layer)->HS; }
    int ProcessorsLeft() const { return processorModel.State().layers[std::size_t(layer)].left; }

    // An arrow key as the operator presses it, on the main window.
    void PressRight()
    {
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
        QCoreApplication::processEvents();
    }

    // A layer chosen on the canvas by a click, which gives the canvas the
    // keys; the arrow key moves it, and the move reaches the processor.
    void ChooseALayerAndMoveIt()
    {
        layer = ClickALayer(*window);
        ASSERT_GE(layer, 0);
        const int left = ShownLeft();
        const int moves = LayerMoves();
        PressRight();
        ASSERT_EQ(ShownLeft(), left + 1);
        ASSERT_TRUE(SentFramesArrived());
        ASSERT_EQ(LayerMoves(), moves + 1);
        ASSERT_EQ(ProcessorsLeft(), left + 1);
    }

    // Upload Data, its answer held: the read waits for it, its display on.
    void ReadHeld()
    {
        held->HoldNext();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        ASSERT_TRUE(held->Caught());
        ASSERT_TRUE(window->Sync().ReadBack().Reading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProgressDlg()->isVisible(); }, 5000));
    }

    void Send(const std::vector<sim::Answer> &answers)
    {
        const auto to = processor.Datagrams().back().from;
        for (const sim::Answer &answer : answers)
            processor.SendTo(answer, to);
    }
    // The held answer's first report taken, `before` handled ahead of it.
    bool HandledBeforeTheFirstReport(const std::vector<sim::Answer> &before)
    {
        Send(before);
        Send(held->Take(1));
        return QTest::qWaitFor([&] { return window->Sync().Model().readBackTally.AnythingCame(); }, 10000);
    }
};

// While the read runs, each other wait's end comes from the processor: the
// read's display stays with its Stop, the canvas takes no arrow key, and
// once the read's copy is in place the canvas shows where the processor
// holds the layer, which was sent no move meanwhile.
TEST_F(ReadBusyDisplay, AnotherWaitsEndLeavesTheReadsDisplayAndTheCanvasShut)
{
    ASSERT_NO_FATAL_FAILURE(ChooseALayerAndMoveIt());
    const struct {
        const char *name;
        std::vector<sim::Answer> end;
    } cases[] = {
        {"a download's late confirmation", {ProcessorReply(RPL_DATA_EXCHANGE, {4, 0})}},
        {"a download's late error", {ProcessorReply(RPL_DATA_EXCHANGE, {4, 255})}},
        {"the output settings' done", {ProcessorReply(RPL_DATA_EXCHANGE, {8, 0})}},
        {"a job-done report", {ProcessorReply(RPL_JOB_DONE, {})}},
        {"a job-done report, second form", {ProcessorReply(RPL_JOB_DONE_EX, {0})}},
        {"a logo command's answer", {ProcessorReply(RPL_LOGO_SLOTS, {})}},
        {"a background load's answer", {ProcessorReply(RPL_LOAD_BACKGROUND, {0})}},
        {"a busy processor ready again", {DeviceStateReport(1), DeviceStateReport(0)}},
        {"a background load reported and over", {DeviceStateReport(0, 1), DeviceStateReport(0, 0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const int left = ShownLeft();
        const int moves = LayerMoves();
        ASSERT_NO_FATAL_FAILURE(ReadHeld());
        ASSERT_TRUE(HandledBeforeTheFirstReport(c.end));
        EXPECT_TRUE(window->Sync().ReadBack().Reading());
        EXPECT_TRUE(window->Busy().Holds(BusyWait::ReadBack));
        EXPECT_TRUE(window->ProgressDlg()->isVisible());
        EXPECT_TRUE(window->ProgressDlg()->IsStopOffered());
        EXPECT_FALSE(test::TakesInput(window->WorkArea()->PaintDlg()));
        PressRight();
        EXPECT_EQ(ShownLeft(), left);

        Send(held->Take());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ReadUnderWay() && !window->Busy().IsShown(); }, 20000));
        ASSERT_TRUE(SentFramesArrived());
        EXPECT_EQ(LayerMoves(), moves);
        EXPECT_EQ(ShownLeft(), ProcessorsLeft());
        EXPECT_EQ(ShownLeft(), left);
        EXPECT_EQ(window->Sync().Model().layout.source(), ShownLayout::Source::ReadWhole);
    }
}

} // namespace
} // namespace slate
