// The device-state poll on a network link, where the operator's changes
// wait their 200 ms spacing in the link's queue: one ask waits among them
// at a time, so the poll's asks never pile up behind a run of changes and
// the operator's next change does not wait behind them.
#include "LinkedWindowFixture.h"

#include "support/CanvasClicks.h"
#include "workarea/CCell.h"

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
    const std::optional<QPoint> at =
        CanvasPointWhere(*window, [](const CCell *cell) { return cell && cell->isLayer(); });
    ASSERT_TRUE(at);
    QWidget &canvas = window->WorkArea()->PaintDlg()->canvas();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, canvas.mapTo(window.get(), *at));
    ASSERT_GE(window->WorkArea()->PaintDlg()->LayerList()->SelectedLayer(), 0);
    ASSERT_TRUE(SentFramesArrived());
    const std::size_t before = processor.Frames().size();
    const auto moves = [&] {
        const auto frames = processor.Frames();
        return std::count_if(frames.begin() + std::ptrdiff_t(before), frames.end(),
                             [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; });
    };

    for (int move = 0; move < kMoves; ++move)
        QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    ASSERT_GT(services->link().PacedSends(), 0u);
    for (int poll = 0; poll < 5; ++poll)
        window->OnTimer(COrrin_SlateDlg::kTimerDevicePoll);
    QTest::keyClick(window->windowHandle(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves() == kMoves + 1; }, 20000));

    const auto frames = processor.Frames();
    std::vector<std::uint16_t> ids;
    for (std::size_t i = before; i < frames.size(); ++i)
        ids.push_back(frames[i].id());
    const auto firstMove = std::find(ids.begin(), ids.end(), CMD_SET_LAYER_WINDOW);
    const auto lastMove = std::find(ids.rbegin(), ids.rend(), CMD_SET_LAYER_WINDOW).base();
    EXPECT_EQ(std::count(firstMove, lastMove, CMD_GET_DEVICE_STATE), 1);
}

} // namespace
} // namespace slate
