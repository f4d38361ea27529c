/*
 * Runs a job a set time after a frame leaves the wire. Arm, Start and Stop all bump one generation
 * counter, so only the latest arming's notice can start the timer.
 */
#include "shell/sync/DepartureTimer.h"

namespace slate {

DepartureNotice DepartureTimer::Arm(int ms, std::function<void()> job)
{
    timers_.stop(id_);
    const std::uint64_t arming = ++arming_;
    awaitingDeparture_ = true;
    // The notice captures this, so it must not be told after the timer is gone. Its first valid
    // telling clears the waiting flag, so any later telling does nothing.
    return [this, arming, ms, job = std::move(job)](std::int64_t departedMs) {
        if (arming != arming_ || !awaitingDeparture_)
            return;
        awaitingDeparture_ = false;
        timers_.start(id_, MsLeftAfter(departedMs, ms, link_.Now()), job);
    };
}

void DepartureTimer::Start(int ms, std::function<void()> job)
{
    ++arming_;
    awaitingDeparture_ = false;
    timers_.start(id_, ms, std::move(job));
}

void DepartureTimer::Stop()
{
    ++arming_;
    awaitingDeparture_ = false;
    timers_.stop(id_);
}

} // namespace slate
