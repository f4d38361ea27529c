#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace slate {

// One thread that runs the project saves and loads one at a time, in the
// order they were asked for, so two never overlap and none is lost.
class ProjectJobQueue {
public:
    using Job = std::function<void()>;

    ProjectJobQueue();
    ~ProjectJobQueue();
    ProjectJobQueue(const ProjectJobQueue &) = delete;
    ProjectJobQueue &operator=(const ProjectJobQueue &) = delete;

    // Any thread. After Stop a job is refused (false).
    bool Post(Job job);
    // Runs what is queued to the end, then ends the thread. Safe to call twice.
    void Stop();
    // Jobs queued or running.
    int Pending() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    int running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace slate
