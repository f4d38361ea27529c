// The device-state poll on a network link, where the operator's changes
// wait their 200 ms spacing in the link's queue: one ask waits among them
// at a time, so the poll's asks never pile up behind a run of changes and
// the operator's next change does not wait behind them.
#include "LinkedWindowFixture.h"

#include "support/CanvasClicks.h"

namespace slate {
namespace {

using namespace testing_support;

struct StatusAsks : LinkedWindowFixture {};

TEST_F(StatusAsks, OneWaitsAmongTheOperatorsMovesOnANetworkLink)
{
    constexpr int kMoves = 10; // 2 s of the queue's spacing
    StartLinkedWindow(LayersOnASmallWall(1), [](LinkSettings &s) { s.queueSpacingMs = 200; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    BringLinkUp();
    ASSERT_TRUE(FirstReadBackEnded());
    ASSERT_GE(ClickALayer(*window), 0);
    ASSERT_TRUE(SentFramesArrived());
    const MovesAndAsks seen =
        MovesWithPollsAmongThem(*window, services->link(), kMoves, [&] { return processor.Frames(); });
    ASSERT_EQ(seen.moves, kMoves + 1);
    EXPECT_EQ(seen.asks, 1);
}

} // namespace
} // namespace slate
