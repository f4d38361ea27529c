/*
 * Implements JobQueue's single worker thread. The thread and the methods share one State through a
 * shared_ptr, so a detached thread keeps it alive after the queue is destroyed. Post appends under
 * the mutex and signals wake, and run takes jobs from the front. Idle is signalled when nothing is
 * queued or running and when the thread ends; Drain, DrainFor and Stop wait on it.
 */
#include "device/JobQueue.h"

namespace slate {

JobQueue::JobQueue() : state_(std::make_shared<State>())
{
    thread_ = std::thread([state = state_] { run(state); });
}

JobQueue::~JobQueue()
{
    Stop();
}

bool JobQueue::Post(Job job)
{
    {
        std::lock_guard lock(state_->mutex);
        // Empty jobs are refused as well, since run would call them.
        if (state_->stopping || !job)
            return false;
        state_->jobs.push_back(std::move(job));
    }
    state_->wake.notify_one();
    return true;
}

void JobQueue::Drain()
{
    if (std::this_thread::get_id() == thread_.get_id())
        return; // a job waiting for itself would never end
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->jobs.empty() && state_->running == 0; });
}

bool JobQueue::DrainFor(std::chrono::milliseconds limit)
{
    if (std::this_thread::get_id() == thread_.get_id())
        return false;
    std::unique_lock lock(state_->mutex);
    return state_->idle.wait_for(lock, limit, [this] { return state_->jobs.empty() && state_->running == 0; });
}

bool JobQueue::Stop(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_one();
    // A Stop from a job only marks stopping, since joining its own thread would deadlock; a second
    // Stop finds the thread already joined or detached.
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id())
        return true;
    bool ended = false;
    {
        std::unique_lock lock(state_->mutex);
        ended = state_->idle.wait_for(lock, limit, [this] { return state_->ended; });
        // Set under the lock, so the thread drops the queued jobs instead of taking another.
        if (!ended)
            state_->abandoned = true;
    }
    if (ended)
        thread_.join();
    else
        thread_.detach(); // it holds the state it needs; it ends after its job
    return ended;
}

bool JobQueue::IsStopped() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stopping;
}

int JobQueue::Pending() const
{
    std::lock_guard lock(state_->mutex);
    return int(state_->jobs.size()) + state_->running;
}

void JobQueue::run(const std::shared_ptr<State> &state)
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&state] { return state->stopping || !state->jobs.empty(); });
            // While stopping with jobs left, the loop keeps running them; it ends when the queue
            // is empty or abandoned.
            if (state->jobs.empty() || state->abandoned) {
                state->jobs.clear();
                state->ended = true;
                state->idle.notify_all();
                return;
            }
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
            state->running = 1;
        }
        job();
        job = nullptr; // what it captured goes on this thread, before the state says idle
        std::lock_guard lock(state->mutex);
        state->running = 0;
        if (state->jobs.empty())
            state->idle.notify_all();
    }
}

} // namespace slate
