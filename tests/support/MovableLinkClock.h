#pragma once

#include "device/link/CFXSocket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace slate::testing_support {

// The link's clock for a test that moves it on: real time plus what the
// test added, so that a long wait on the link's clock (a query's turn
// behind a busy queue or a slow line, an answer the processor took its
// time over) has passed without the test waiting for it.
class MovableLinkClock {
public:
    LinkSettings::Clock Clock() const
    {
        return [ahead = ahead_] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + ahead->load();
        };
    }
    void MoveOn(std::int64_t ms) { *ahead_ += ms; }

private:
    std::shared_ptr<std::atomic<std::int64_t>> ahead_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

} // namespace slate::testing_support
