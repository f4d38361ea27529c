#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace slate {

// Records the link itself reports through the callback table (not decoded
// from a reply's parameter bytes).

struct LinkState {
    bool up = false;
    // Down because the program closed it (a Disconnect, another link
    // chosen), not lost: what waited on it ends without a word.
    bool closed = false;
    friend bool operator==(const LinkState &, const LinkState &) = default;
};

struct PackageSent {
    friend bool operator==(const PackageSent &, const PackageSent &) = default;
};

// The send queue gave up: frames went unacknowledged four times and both
// queues were emptied. With changes among them, the processor may not hold
// what the program shows; questions alone lost changed nothing there.
struct SendsGivenUp {
    bool changesLost = false;
    friend bool operator==(const SendsGivenUp &, const SendsGivenUp &) = default;
};

struct DeviceFound {
    QString ip;
    std::array<std::uint8_t, 6> mac{};
    friend bool operator==(const DeviceFound &, const DeviceFound &) = default;
};

} // namespace slate
