#pragma once

#include "device/protocol/CommandFrame.h"

#include <QObject>

#include <cstdint>
#include <memory>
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

using OutputDownloadSend = std::function<void(std::uint16_t, const CommandFrame::Params &)>;
// Calls `next` once `ms` have passed, without making anybody wait.
using OutputDownloadWait = std::function<void(int ms, std::function<void()> next)>;

// The one executor of a download: sends the steps in order from the calling
// thread (the link queues and paces them, so nothing blocks); a pause hands
// the rest to `wait`. `done` runs after the last step.
void RunOutputDownloadPlan(OutputDownloadPlan plan, OutputDownloadSend send, OutputDownloadWait wait,
                           std::function<void()> done = {});
// A wait on a single-shot timer of `context`: the rest of the download is
// dropped if the context goes first.
OutputDownloadWait TimerWaitOn(QObject *context);

} // namespace slate
