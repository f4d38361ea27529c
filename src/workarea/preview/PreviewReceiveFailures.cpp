/*
 * Counts receive failures of all pairs under one mutex and turns them into stop requests for one
 * pair, or for every pair once enough distinct stops have piled up.
 */
#include "workarea/preview/PreviewReceiveFailures.h"

namespace slate {

PreviewReceiveFailures::Action PreviewReceiveFailures::OnFailure(int pair)
{
    std::lock_guard lock(mutex_);
    Action action;
    // The count is checked before it is incremented, so with 3 the fourth failure stops and leaves
    // the count at 1; after that every third stops.
    if (failures_ >= kFailuresBeforeStop) {
        action.stopPair = true;
        failures_ = 0;
        // The first pair stopped is recorded, and a repeat stop of it adds nothing; a stop of any
        // other pair adds one. With two pairs, stops of 0, 0 and then 1 reach 2 and stop all.
        if (firstFailedPair_ == -1) {
            firstFailedPair_ = pair;
            ++failedPairs_;
        } else if (pair != firstFailedPair_) {
            ++failedPairs_;
        }
        if (failedPairs_ >= pairCount_) {
            failedPairs_ = 0;
            firstFailedPair_ = -1;
            action.stopAll = true;
        }
    }
    ++failures_;
    return action;
}

void PreviewReceiveFailures::OnConfirm()
{
    std::lock_guard lock(mutex_);
    failures_ = 0;
}

void PreviewReceiveFailures::Reset(int pairCount)
{
    std::lock_guard lock(mutex_);
    pairCount_ = pairCount;
    failures_ = 0;
    firstFailedPair_ = -1;
    failedPairs_ = 0;
}

} // namespace slate
