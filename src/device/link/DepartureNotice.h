#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

namespace slate {

// Told once per send, on whichever thread the send ended: when the last byte
// of the frame or package left the wire, in milliseconds of the link's clock
// (on a serial line computed at the line's speed, so it may still lie ahead);
// for one that never goes out (not connected, dropped, given up before its
// turn), when that became so. A pause or a wait for an answer counts from it.
using DepartureNotice = std::function<void(std::int64_t departedMs)>;

// What is left at `nowMs` of `ms` counted from a departure at `departedMs`:
// more than `ms` while the departure still lies ahead, never below 0.
inline int MsLeftAfter(std::int64_t departedMs, int ms, std::int64_t nowMs)
{
    return int(std::clamp<std::int64_t>(departedMs + ms - nowMs, 0, std::numeric_limits<int>::max()));
}

} // namespace slate
