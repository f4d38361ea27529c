/*
 * Tests MainWorker's job scheduling with a fixture whose jobs each log their own index, while the
 * callback for the interface coming back logs -1. A Gate can hold the save job in the middle of
 * its run. Its entered promise tells the test that the save has started, and its release promise
 * lets the save finish. This lets requests, posted tasks and stop be issued while a job is still
 * running. The tests check which jobs are followed by -1, that a repeated request for the running
 * job is absorbed, that posted tasks run before queued jobs, and that stop waits for the running
 * job.
 */
#include "shell/MainWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// A job that blocks until released, so a test can make requests while it runs.
struct Gate {
    // The gated save fulfils this once it is running, so a test that waits on its future knows the
    // worker is busy inside the job.
    std::promise<void> entered;
    std::promise<void> release;
    // The shared future is taken at construction, so the job can block on it while the test later
    // calls set_value; a promise can be set only once, so each fixture can gate a single save.
    std::shared_future<void> released{release.get_future().share()};
};

// Polls pred every 1 ms until it holds, or returns false once limit has passed; the default of 5s
// allows about 5000 polls, so an ASSERT_TRUE around it fails instead of hanging.
template <typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct WorkerFixture : testing::Test {
    std::mutex logMutex;
    // Jobs append to this from the worker thread, so every read and write goes through logMutex.
    std::vector<int> log; // job numbers as they ran; -1 for the interface coming back
    std::atomic<int> saves{0};
    Gate saveGate;
    // Read and cleared by the save job on the worker thread, so only the first save blocks; tests
    // set it before start().
    bool gateSave = false;

    void note(int v)
    {
        std::lock_guard lock(logMutex);
        log.push_back(v);
    }
    std::vector<int> snapshot()
    {
        std::lock_guard lock(logMutex);
        return log;
    }

    std::unique_ptr<MainWorker> make()
    {
        std::array<MainWorker::Job, kWorkerJobCount> jobs;
        for (int i = 0; i < kWorkerJobCount; ++i)
            jobs[std::size_t(i)] = [this, i] { note(i); };
        // Replaces the generic entry for the save slot; it logs 3, which is the SaveProject value
        // that the cases below expect.
        jobs[std::size_t(WorkerJob::SaveProject)] = [this] {
            note(3);
            ++saves;
            if (gateSave) {
                gateSave = false;
                saveGate.entered.set_value();
                saveGate.released.wait();
            }
        };
        // The second argument is the callback for the interface coming back, logged as -1.
        return std::make_unique<MainWorker>(jobs, [this] { note(-1); });
    }
};

TEST_F(WorkerFixture, InterfaceComesBackAfterTheJobsThatAskForIt)
{
    auto worker = make();
    worker->start();
    struct Case {
        WorkerJob job;
        std::vector<int> expected;
    } cases[] = {
        {WorkerJob::DownloadData, {0, -1}},      {WorkerJob::OutputSettings, {1}},
        {WorkerJob::OpenProject, {2, -1}},       {WorkerJob::SaveProject, {3, -1}},
        {WorkerJob::SavePreviewState, {4, -1}}, {WorkerJob::BusyState, {5}},
    };
    for (const auto &c : cases) {
        {
            std::lock_guard lock(logMutex);
            log.clear();
        }
        worker->request(c.job);
        ASSERT_TRUE(waitFor([&] { return snapshot().size() >= c.expected.size(); }));
        // The extra 20 ms lets an unexpected trailing -1 arrive before the comparison, so jobs
        // without one (OutputSettings, BusyState) are really checked.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(snapshot(), c.expected) << int(c.job);
    }
}

TEST_F(WorkerFixture, RequestsDuringARunningSaveAreAbsorbedAndOthersWaitTheirTurn)
{
    gateSave = true;
    auto worker = make();
    worker->start();
    worker->request(WorkerJob::SaveProject);
    saveGate.entered.get_future().wait();

    worker->request(WorkerJob::SaveProject); // absorbed by the running save
    worker->request(WorkerJob::SavePreviewState);
    worker->request(WorkerJob::OpenProject);
    {
        // The job lock is held while a job runs.
        std::unique_lock probe(worker->jobLock(), std::try_to_lock);
        EXPECT_FALSE(probe.owns_lock());
    }
    saveGate.release.set_value();

    ASSERT_TRUE(waitFor([&] { return snapshot().size() >= 6; }));
    std::this_thread::sleep_for(30ms);
    // One save run, even though two save requests were made, shows that the second request merged
    // into the running save.
    EXPECT_EQ(saves.load(), 1);
    // OpenProject (2) was requested after SavePreviewState (4) but runs first.
    EXPECT_EQ(snapshot(), (std::vector<int>{3, -1, 2, -1, 4, -1})); // lowest job first
}

TEST_F(WorkerFixture, StopWaitsForTheRunningJob)
{
    gateSave = true;
    auto worker = make();
    worker->start();
    worker->request(WorkerJob::SaveProject);
    saveGate.entered.get_future().wait();

    // stop() blocks, so it runs on another thread; a 50 ms timeout while the gate is shut shows
    // that it waits for the save.
    auto stopped = std::async(std::launch::async, [&] { worker->stop(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);
    saveGate.release.set_value();
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(worker->isRunning());
    EXPECT_EQ(snapshot(), (std::vector<int>{3, -1}));
}

TEST_F(WorkerFixture, PostedTasksWaitForTheRunningJobAndGoBeforeTheNextOne)
{
    gateSave = true;
    auto worker = make();
    worker->start();
    worker->request(WorkerJob::SaveProject);
    saveGate.entered.get_future().wait();

    worker->request(WorkerJob::OpenProject);
    worker->post([this] { note(100); });
    worker->post([this, &worker] {
        // Tasks hold the job lock like jobs do.
        std::unique_lock probe(worker->jobLock(), std::try_to_lock);
        // 999 would mean the job lock was free inside a task.
        note(probe.owns_lock() ? 999 : 101);
    });
    std::this_thread::sleep_for(20ms);
    // While the save is held, neither its -1 nor the posted tasks have run.
    EXPECT_EQ(snapshot(), (std::vector<int>{3}));
    saveGate.release.set_value();

    ASSERT_TRUE(waitFor([&] { return snapshot().size() >= 6; }));
    EXPECT_EQ(snapshot(), (std::vector<int>{3, -1, 100, 101, 2, -1}));
}

TEST_F(WorkerFixture, TasksPostedBeforeStopStillRun)
{
    gateSave = true;
    auto worker = make();
    worker->start();
    worker->request(WorkerJob::SaveProject);
    saveGate.entered.get_future().wait();
    worker->post([this] { note(100); });
    auto stopped = std::async(std::launch::async, [&] { worker->stop(); });
    saveGate.release.set_value();
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    // The task posted before stop still runs after the save and its -1.
    EXPECT_EQ(snapshot(), (std::vector<int>{3, -1, 100}));
}

} // namespace
