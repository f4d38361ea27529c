#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace slate {

// The program's one job queue: a thread that runs long jobs (project saves
// and loads, file writes, the output download) one at a time, in the order
// they were posted, so two never overlap and none is lost. A job never
// sleeps: a pause between sends is the link's pacer or a timer.
//
// Nothing waits on the thread for ever: a job stuck in the system (a file
// system that does not answer) must not keep the program from closing. The
// waits take a limit; a thread still busy at the stop is left to end on its
// own, with the queue's state it shares.
class JobQueue {
public:
    using Job = std::function<void()>;
    // How long the stop waits for the running job before leaving it.
    static constexpr std::chrono::milliseconds kStopWait{2000};

    JobQueue();
    ~JobQueue();
    JobQueue(const JobQueue &) = delete;
    JobQueue &operator=(const JobQueue &) = delete;

    // Any thread. After Stop a job is refused (false).
    bool Post(Job job);
    // Waits until every job posted before the call has run. Never from a job.
    void Drain();
    // The same for at most `limit`: false when jobs are still queued or running.
    [[nodiscard]] bool DrainFor(std::chrono::milliseconds limit);
    // Runs what is queued to the end, then ends the thread, waiting at most
    // `limit` for it; a thread still busy then is left running (false), and
    // the jobs still queued behind it are dropped. Safe to call twice.
    bool Stop(std::chrono::milliseconds limit = kStopWait);
    bool IsStopped() const;
    // Jobs queued or running.
    int Pending() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<Job> jobs;
        int running = 0;
        bool stopping = false;
        bool abandoned = false; // the stop gave up waiting: queued jobs are dropped
        bool ended = false;     // the thread has left its loop
    };
    static void run(const std::shared_ptr<State> &state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace slate
