#pragma once

#include "workarea/OutputSettingsDownload.h"

#include <functional>
#include <mutex>
#include <optional>

namespace slate {

// The output-settings download as worker job 1: the window thread takes the
// download from the output table (the table has one owner thread), the
// worker sends it with its pauses.
class OutputSettingsJob {
public:
    using Send = std::function<void(std::uint16_t, const CommandFrame::Params &)>;
    using Pause = std::function<void(int ms)>;

    OutputSettingsJob(Send send, Pause pause) : send_(std::move(send)), pause_(std::move(pause)) {}

    // Window thread: the download the next run sends; a newer one replaces it.
    void Prepare(OutputDownloadPlan plan);
    // Worker thread: sends the prepared download once; false when none was.
    bool Run();
    // Worker thread: sends a download handed over directly.
    void Run(const OutputDownloadPlan &plan) const;

private:
    Send send_;
    Pause pause_;
    std::mutex mutex_;
    std::optional<OutputDownloadPlan> prepared_;
};

} // namespace slate
