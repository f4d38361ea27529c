#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace slate {

// The program's one job queue: a thread that runs long jobs (project saves
// and loads, file writes, the output download) one at a time, in the order
// they were posted, so two never overlap and none is lost. A job never
// sleeps: a pause between sends is the link's pacer or a timer.
class JobQueue {
public:
    using Job = std::function<void()>;

    JobQueue();
    ~JobQueue();
    JobQueue(const JobQueue &) = delete;
    JobQueue &operator=(const JobQueue &) = delete;

    // Any thread. After Stop a job is refused (false).
    bool Post(Job job);
    // Waits until every job posted before the call has run. Never from a job.
    void Drain();
    // Runs what is queued to the end, then ends the thread. Safe to call twice.
    void Stop();
    bool IsStopped() const;
    // Jobs queued or running.
    int Pending() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace slate
