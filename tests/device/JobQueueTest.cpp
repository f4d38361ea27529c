// The program's one job queue: jobs one at a time in posting order, a stop
// that lets the running job finish and runs what was posted before it, and a
// drain that waits without stopping.
#include "device/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// A job that blocks until released, so a test can post while it runs.
struct Gate {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released{release.get_future().share()};

    JobQueue::Job job(std::function<void()> also = {})
    {
        return [this, also] {
            if (also)
                also();
            entered.set_value();
            released.wait();
        };
    }
};

struct JobQueueFixture : testing::Test {
    std::mutex logMutex;
    std::vector<int> log;

    JobQueue::Job note(int v)
    {
        return [this, v] {
            std::lock_guard lock(logMutex);
            log.push_back(v);
        };
    }
    std::vector<int> snapshot()
    {
        std::lock_guard lock(logMutex);
        return log;
    }
};

TEST_F(JobQueueFixture, JobsRunOneAtATimeInPostingOrder)
{
    JobQueue queue;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 50; ++i)
        queue.Post([&, i] {
            overlapped = overlapped || running.fetch_add(1) != 0;
            note(i)();
            --running;
        });
    queue.Drain();
    EXPECT_FALSE(overlapped);
    const auto ran = snapshot();
    ASSERT_EQ(ran.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(ran[std::size_t(i)], i);
    EXPECT_EQ(queue.Pending(), 0);
}

TEST_F(JobQueueFixture, JobsPostedDuringARunningJobWaitTheirTurn)
{
    JobQueue queue;
    Gate gate;
    queue.Post(gate.job(note(1)));
    gate.entered.get_future().wait();
    queue.Post(note(2));
    queue.Post(note(3));
    EXPECT_EQ(queue.Pending(), 3);
    EXPECT_EQ(snapshot(), (std::vector<int>{1}));
    gate.release.set_value();
    queue.Drain();
    EXPECT_EQ(snapshot(), (std::vector<int>{1, 2, 3}));
}

TEST_F(JobQueueFixture, StopWaitsForTheRunningJobAndRefusesLaterOnes)
{
    JobQueue queue;
    Gate gate;
    queue.Post(gate.job(note(1)));
    gate.entered.get_future().wait();
    auto stopped = std::async(std::launch::async, [&] { queue.Stop(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);
    gate.release.set_value();
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(queue.IsStopped());
    EXPECT_FALSE(queue.Post(note(2)));
    queue.Drain(); // returns at once on a stopped queue
    EXPECT_EQ(snapshot(), (std::vector<int>{1}));
}

TEST_F(JobQueueFixture, JobsPostedBeforeStopStillRun)
{
    JobQueue queue;
    Gate gate;
    queue.Post(gate.job(note(1)));
    gate.entered.get_future().wait();
    queue.Post(note(100));
    auto stopped = std::async(std::launch::async, [&] { queue.Stop(); });
    gate.release.set_value();
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(snapshot(), (std::vector<int>{1, 100}));
}

TEST_F(JobQueueFixture, ADrainFromAJobDoesNotWaitForItself)
{
    JobQueue queue;
    std::promise<void> done;
    queue.Post([&] {
        queue.Drain();
        done.set_value();
    });
    EXPECT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
}

// A job stuck in the system does not hold the close: the waits end at
// their limit, and the queue's thread ends by itself once the job returns.
TEST_F(JobQueueFixture, AStuckJobDoesNotHoldTheStop)
{
    // The job outlives the test's scope (nothing joins its thread), so it
    // owns its gate; a gate on the test's stack went while the job still
    // returned from its wait.
    auto gate = std::make_shared<Gate>();
    std::promise<void> after;
    {
        JobQueue queue;
        ASSERT_TRUE(queue.Post([gate, job = gate->job()] { job(); }));
        gate->entered.get_future().wait();
        ASSERT_TRUE(queue.Post([&after] { after.set_value(); }));
        EXPECT_FALSE(queue.DrainFor(1ms));
        EXPECT_FALSE(queue.Stop(1ms));
        EXPECT_TRUE(queue.IsStopped());
    } // the queue goes while its thread still runs the job
    gate->release.set_value();
    // The job queued behind the stuck one was dropped with the stop.
    EXPECT_EQ(after.get_future().wait_for(50ms), std::future_status::timeout);
}

} // namespace
