/*
 * Runs the main window's long jobs and posted tasks on one thread. request sets a job's flag and
 * post queues a task, both under mutex_, then wake the thread. run waits for either, takes posted
 * tasks first in the order posted, then the lowest requested job. Each runs under jobLock_. stop
 * clears running_ and joins; tasks already posted still run first.
 */
#include "shell/MainWorker.h"

namespace slate {

MainWorker::MainWorker(std::array<Job, kWorkerJobCount> jobs, Job afterJob)
    : jobs_(std::move(jobs)), afterJob_(std::move(afterJob))
{
}

MainWorker::~MainWorker()
{
    // The thread is joined here, before jobs_ and the locks it uses are destroyed.
    stop();
}

void MainWorker::start()
{
    std::lock_guard lock(mutex_);
    // A second start while running does nothing.
    if (running_ || thread_.joinable())
        return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void MainWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    // The join is skipped when stop runs on the worker itself (from a job or from afterJob), since
    // a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool MainWorker::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void MainWorker::request(WorkerJob job)
{
    {
        std::lock_guard lock(mutex_);
        // Several requests before the job runs collapse into one flag, so the job runs once for
        // all of them.
        requested_[std::size_t(job)] = true;
    }
    wake_.notify_all();
}

void MainWorker::post(Job task)
{
    // An empty task is dropped, so run never mistakes it for "no task".
    if (!task)
        return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

bool MainWorker::reenablesAfter(int job)
{
    return job == int(WorkerJob::DownloadData) || job == int(WorkerJob::OpenProject) ||
           job == int(WorkerJob::SaveProject) || job == int(WorkerJob::SavePreviewState);
}

void MainWorker::run()
{
    for (;;) {
        int job = -1;
        Job task;
        {
            std::unique_lock lock(mutex_);
            // Wakes on stop, on a queued task, or on any request flag set.
            wake_.wait(lock, [this] {
                if (!running_ || !tasks_.empty())
                    return true;
                for (bool r : requested_)
                    if (r)
                        return true;
                return false;
            });
            // On stop, posted tasks still run (a file write is never dropped).
            if (!running_ && tasks_.empty())
                return;
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // The loop runs only when no task was taken: with OpenProject (2) and BusyState (5)
            // both requested, OpenProject runs first and BusyState waits for the next turn.
            for (int i = 0; !task && i < kWorkerJobCount; ++i) {
                if (requested_[std::size_t(i)]) {
                    job = i; // the lowest requested job goes first
                    break;
                }
            }
            // The busy flag is cleared before its job runs, so a busy request made during that run
            // sets it again and runs once more.
            if (job == int(WorkerJob::BusyState))
                requested_[std::size_t(job)] = false;
        }

        if (task) {
            std::lock_guard jobGuard(jobLock_);
            task();
            continue;
        }

        {
            std::lock_guard jobGuard(jobLock_);
            if (jobs_[std::size_t(job)])
                jobs_[std::size_t(job)]();
            // afterJob runs inside the job lock, before the job's flag is cleared.
            if (reenablesAfter(job) && afterJob_)
                afterJob_();
        }

        // The other jobs' flags are cleared only after the run, so a request made during the run
        // is absorbed by it.
        if (job != int(WorkerJob::BusyState)) {
            std::lock_guard lock(mutex_);
            requested_[std::size_t(job)] = false;
        }
    }
}

} // namespace slate
