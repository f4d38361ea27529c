#pragma once

#include "device/protocol/CommandFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace slate {

class OutputTable;

// One step of the output-settings download: a queued command, or a pause
// that lets the processor's queue and acknowledgements keep up.
struct OutputDownloadStep {
    std::uint16_t command = 0; // 0 for a pause
    CommandFrame::Params params{};
    int pauseMs = 0;

    bool isPause() const { return command == 0; }
    friend bool operator==(const OutputDownloadStep &, const OutputDownloadStep &) = default;
};
using OutputDownloadPlan = std::vector<OutputDownloadStep>;

inline constexpr int kOutputDownloadPauseMs = 50;
// Byte 0 of the data exchange that closes a download one command at a time,
// and of the one that asks for the packaged form instead.
inline constexpr std::uint8_t kExchangeOutputDownloadEnd = 1;
inline constexpr std::uint8_t kExchangeOutputSettings = 7;

// The whole download, taken from the output table at once on its owner
// thread: per output with a screen its format, brightness, contrast,
// blending and user tables, paced; 50 ms per output without one; then the
// closing exchange. With many outputs only the exchange that asks for the
// packaged form.
OutputDownloadPlan BuildOutputDownloadPlan(const OutputTable &outputs, bool manyOutputs);

// Sends the steps in order; pauses go to `pause`, which may block: it runs on
// the worker, never on the window thread.
void RunOutputDownloadPlan(const OutputDownloadPlan &plan,
                           const std::function<void(std::uint16_t, const CommandFrame::Params &)> &send,
                           const std::function<void(int ms)> &pause);

} // namespace slate
