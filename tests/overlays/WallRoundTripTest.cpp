// A whole wall (72 outputs with logos, two of them Ethernet outputs, 432
// layers) through the real main window on loopback: read back, "Download
// Data", read back again and download again; the simulated processor holds
// exactly what it held before.
#include "device/tables/OutputTable.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/WriteBackSequence.h"
#include "sim/procsim/FullWallState.h"

#include <QTest>

namespace slate {
namespace {

struct WallRoundTrip : testing_support::LinkedWindowFixture {
};

TEST_F(WallRoundTrip, ReadBackAndDownloadLeaveTheProcessorAsItWas)
{
    const sim::ProcessorState original = sim::FullWallState();
    StartLinkedWindow(original);
    ASSERT_FALSE(HasFatalFailure());
    BringLinkUp();
    ASSERT_TRUE(ReadBackDone(1));
    const _OUTPUT_INFO *second = services->outputs().at(1);
    ASSERT_TRUE(second->logo);
    EXPECT_EQ(second->logo->choice, 1);
    EXPECT_EQ(second->logo->red, 200);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::size_t before = processorModel.ExchangeReplies().size();
        window->Menu().Trigger(MainMenu::kDownloadData);
        ASSERT_TRUE(DownloadDone(before));
        EXPECT_EQ(processorModel.State(), original);
        if (round == 1) {
            window->Menu().Trigger(MainMenu::kUploadData);
            ASSERT_TRUE(ReadBackDone(2));
        }
    }
}

} // namespace
} // namespace slate
