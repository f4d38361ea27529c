#include "device/JobQueue.h"

namespace slate {

JobQueue::JobQueue() : thread_([this] { run(); }) {}

JobQueue::~JobQueue()
{
    Stop();
}

bool JobQueue::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !job)
            return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void JobQueue::Drain()
{
    if (std::this_thread::get_id() == thread_.get_id())
        return; // a job waiting for itself would never end
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void JobQueue::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id())
        thread_.join();
}

bool JobQueue::IsStopped() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

int JobQueue::Pending() const
{
    std::lock_guard lock(mutex_);
    return int(jobs_.size()) + running_;
}

void JobQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                idle_.notify_all();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = 1;
        }
        job();
        std::lock_guard lock(mutex_);
        running_ = 0;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace slate
