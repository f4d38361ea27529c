// Receive time-outs: when a pair is stopped and when everything is.
#include "workarea/preview/PreviewReceiveFailures.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

using Action = PreviewReceiveFailures::Action;

// Action{} means no action. The first flag stops the pair and the second stops every pair. With
// only one pair, stopping it also stops everything.
TEST(PreviewReceiveFailures, OnePairStopsAtTheFourthFailureAndStopsAll)
{
    PreviewReceiveFailures failures(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(failures.OnFailure(0), Action{}) << i;
    EXPECT_EQ(failures.OnFailure(0), (Action{true, true}));
    // Failures go on: every third stops again.
    EXPECT_EQ(failures.OnFailure(0), Action{});
    EXPECT_EQ(failures.OnFailure(0), Action{});
    EXPECT_EQ(failures.OnFailure(0), (Action{true, true}));
}

// Stopping pair 1 a second time leaves the second flag off. It comes on only once the other pair
// is stopped too.
TEST(PreviewReceiveFailures, AllStopOnceEveryPairHasBeenStopped)
{
    PreviewReceiveFailures failures(2);
    for (int i = 0; i < 3; ++i)
        failures.OnFailure(1);
    EXPECT_EQ(failures.OnFailure(1), (Action{true, false}));
    for (int i = 0; i < 2; ++i)
        failures.OnFailure(1);
    EXPECT_EQ(failures.OnFailure(1), (Action{true, false})); // the same pair again does not count
    for (int i = 0; i < 2; ++i)
        failures.OnFailure(0);
    EXPECT_EQ(failures.OnFailure(0), (Action{true, true}));
}

TEST(PreviewReceiveFailures, AConfirmStartsTheCountAgain)
{
    PreviewReceiveFailures failures(1);
    for (int i = 0; i < 3; ++i)
        failures.OnFailure(0);
    // OnConfirm clears the count, so three more failures pass without any action.
    failures.OnConfirm();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(failures.OnFailure(0), Action{});
    // Reset also starts the count again, here for one pair.
    failures.Reset(1);
    EXPECT_EQ(failures.OnFailure(0), Action{});
}

} // namespace
