/*
 * Runs posted jobs one at a time, first in first out, on one thread started by the constructor.
 * One mutex guards the queue and its flags. Stop sets stopping_ and wakes the thread, which runs
 * what is left and then returns, and Stop joins it.
 */
#include "projects/ProjectJobQueue.h"

namespace slate {

// thread_ is declared last, so the mutex, the queue and the flags exist before run starts.
ProjectJobQueue::ProjectJobQueue() : thread_([this] { run(); }) {}

ProjectJobQueue::~ProjectJobQueue()
{
    Stop();
}

bool ProjectJobQueue::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void ProjectJobQueue::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

int ProjectJobQueue::Pending() const
{
    std::lock_guard lock(mutex_);
    // running_ keeps Pending above zero while the last job runs after it has left the deque.
    return int(jobs_.size()) + running_;
}

void ProjectJobQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // The loop returns only when stopping and empty, so jobs queued before Stop still run.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = 1;
        }
        // The job runs outside the lock, so Post and Pending do not wait for it.
        job();
        std::lock_guard lock(mutex_);
        running_ = 0;
    }
}

} // namespace slate
