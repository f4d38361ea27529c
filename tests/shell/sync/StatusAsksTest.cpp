// The device-state poll on a network link, where the operator's changes
// wait their 200 ms spacing in the link's queue: one ask waits among them
// at a time, so the poll's asks never pile up behind a run of changes and
// the operator's next change does not wait behind them.
#include "LinkedWindowFixture.h"

#include "support/CanvasClicks.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace slate {
namespace {

using namespace testing_support;

// The link's clock, which the test can stop: the queued moves then wait
// however slowly the moves and polls are made on a loaded machine.
class StoppableClock {
public:
    std::int64_t Now() const
    {
        std::lock_guard lock(lock_);
        return stoppedAt_ ? *stoppedAt_ : Running();
    }
    void Stop()
    {
        std::lock_guard lock(lock_);
        stoppedAt_ = Running();
    }
    void Start()
    {
        std::lock_guard lock(lock_);
        if (stoppedAt_)
            offset_ += Running() - *stoppedAt_;
        stoppedAt_.reset();
    }

private:
    std::int64_t Running() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() - offset_;
    }

    mutable std::mutex lock_;
    std::int64_t offset_ = 0;
    std::optional<std::int64_t> stoppedAt_;
};

struct StatusAsks : LinkedWindowFixture {};

TEST_F(StatusAsks, OneWaitsAmongTheOperatorsMovesOnANetworkLink)
{
    constexpr int kMoves = 10; // 2 s of the queue's spacing
    auto clock = std::make_shared<StoppableClock>();
    StartLinkedWindow(LayersOnASmallWall(1), [clock](LinkSettings &s) {
        s.queueSpacingMs = 200;
        s.clock = [clock] { return clock->Now(); };
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    BringLinkUp();
    ASSERT_TRUE(FirstReadBackEnded());
    ASSERT_GE(ClickALayer(*window), 0);
    ASSERT_TRUE(SentFramesArrived());
    clock->Stop();
    const MovesAndAsks seen = MovesWithPollsAmongThem(
        *window, services->link(), kMoves, [&] { return processor.Frames(); }, [&] { clock->Start(); });
    ASSERT_EQ(seen.moves, kMoves + 1);
    EXPECT_EQ(seen.asks, 1);
}

} // namespace
} // namespace slate
