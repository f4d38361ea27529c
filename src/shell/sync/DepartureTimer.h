#pragma once

#include "device/link/DepartureNotice.h"
#include "shell/sync/SyncLink.h"
#include "shell/sync/SyncTimers.h"

#include <cstdint>
#include <functional>

namespace slate {

// A timer of the state-sync sequences counted from a frame's departure: armed
// when the frame is handed to the link, it counts from when the link tells
// that the frame has left the wire. So a pause after a frame is a pause on the
// wire, and a wait for an answer starts when the request has gone, however
// long it waited for its turn in the queue or took on a slow serial line.
class DepartureTimer {
public:
    DepartureTimer(SyncTimers &timers, const SyncLink &link, int id) : timers_(timers), link_(link), id_(id) {}

    // Arms it: `job` runs `ms` after the departure told to the notice it
    // returns, which goes with the send. An earlier arming is replaced, and
    // its notice, told later, does nothing.
    [[nodiscard]] DepartureNotice Arm(int ms, std::function<void()> job);
    // Arms it counted from now (nothing to wait for on the wire).
    void Start(int ms, std::function<void()> job);
    void Stop();
    // Armed: waiting for the departure or counting.
    bool Active() const { return awaitingDeparture_ || timers_.isActive(id_); }
    // Armed, and its frame has not left yet.
    bool AwaitingDeparture() const { return awaitingDeparture_; }

private:
    SyncTimers &timers_;
    const SyncLink &link_;
    int id_;
    std::uint64_t arming_ = 0;
    bool awaitingDeparture_ = false;
};

} // namespace slate
