#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace slate {

// The long jobs of the main window, by the index of their request flag.
enum class WorkerJob {
    DownloadData = 0,
    OutputSettings = 1,
    OpenProject = 2,
    SaveProject = 3,
    SavePreviewState = 4,
    BusyState = 5,
};
inline constexpr int kWorkerJobCount = 6;

// One thread that runs the main window's long jobs one at a time, so the
// window keeps painting. Requests come from any thread. A request for the job
// that is running is absorbed by it (its flag is cleared after the job), a
// request for another job waits; the busy job clears its flag first, so a
// busy request during a busy job runs once more.
class MainWorker {
public:
    using Job = std::function<void()>;

    // afterJob runs after DownloadData, OpenProject, SaveProject and
    // SavePreviewState: it gives the interface back to the operator.
    MainWorker(std::array<Job, kWorkerJobCount> jobs, Job afterJob);
    ~MainWorker();
    MainWorker(const MainWorker &) = delete;
    MainWorker &operator=(const MainWorker &) = delete;

    void start();
    // Lets a running job finish, then ends the thread. Safe to call twice.
    void stop();
    bool isRunning() const;

    void request(WorkerJob job);
    // A short task (a file write, a paced send) that must not overlap a job:
    // tasks run under the job lock between jobs, in the order posted, before
    // the next requested job.
    void post(Job task);

    // Held for the whole of each job; reply handlers that must not interleave
    // with a job take it too.
    std::mutex &jobLock() { return jobLock_; }

private:
    void run();
    static bool reenablesAfter(int job);

    std::array<Job, kWorkerJobCount> jobs_;
    Job afterJob_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::array<bool, kWorkerJobCount> requested_{};
    std::deque<Job> tasks_;
    bool running_ = false;

    std::mutex jobLock_;
    std::thread thread_;
};

} // namespace slate
