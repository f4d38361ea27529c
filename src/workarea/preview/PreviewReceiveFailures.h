#pragma once

#include <mutex>

namespace slate {

// Failed receives of all board pairs. The fourth failure in a row stops the
// pair that saw it and, while failures go on, every third after that; once as
// many different pairs have been stopped as there are pairs, all previews stop.
// Every pair's receive thread reports here, so it is guarded.
class PreviewReceiveFailures {
public:
    struct Action {
        bool stopPair = false;
        bool stopAll = false;
        friend bool operator==(const Action &, const Action &) = default;
    };

    explicit PreviewReceiveFailures(int pairCount = 0) : pairCount_(pairCount) {}

    Action OnFailure(int pair);
    // A confirm came: the failure run starts again.
    void OnConfirm();
    // Previews stopped: counts and stopped pairs forgotten.
    void Reset(int pairCount);

private:
    static constexpr int kFailuresBeforeStop = 3;
    std::mutex mutex_;
    int pairCount_ = 0;
    int failures_ = 0;
    int firstFailedPair_ = -1;
    int failedPairs_ = 0;
};

} // namespace slate
