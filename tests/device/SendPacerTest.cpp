/*
 * Drives SendPacer, which spaces out actions for each caller thread. Schedule reports that an
 * action may run now, queues it, or rejects it when full, and TakeDue hands back the queued
 * actions whose time has come. Times are passed explicitly, so the pauses can be traced. A pause
 * before a send counts from the same caller's previous send, and a pause after holds back only
 * that caller's next one.
 */
#include "device/link/SendPacer.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace slate;

namespace {

// Runs every action TakeDue returns at now, then returns a copy of the whole log. Expectations
// therefore list everything run so far, not only this call's actions.
std::vector<std::string> RunDue(SendPacer &pacer, std::int64_t now, std::vector<std::string> &log)
{
    for (auto &action : pacer.TakeDue(now))
        action();
    return log;
}

} // namespace

TEST(SendPacer, OneCallerKeepsItsPausesAndOrder)
{
    SendPacer pacer;
    std::vector<std::string> log;
    const auto me = std::this_thread::get_id();
    // All three are queued at time 0 with a 200 pause, and each falls due 200 after the one
    // before: at 200, 400 and 600.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pacer.Schedule(0, 200, 0, [&log, i] { log.push_back("q" + std::to_string(i)); }, me),
                  SendPacer::Outcome::Scheduled);
    EXPECT_TRUE(RunDue(pacer, 199, log).empty());
    EXPECT_EQ(RunDue(pacer, 200, log), (std::vector<std::string>{"q0"}));
    EXPECT_EQ(RunDue(pacer, 599, log), (std::vector<std::string>{"q0", "q1"}));
    EXPECT_EQ(RunDue(pacer, 600, log), (std::vector<std::string>{"q0", "q1", "q2"}));
    EXPECT_EQ(pacer.Pending(), 0u);
}

TEST(SendPacer, ImmediateSendWaitsBehindTheSameCallersPendingOnes)
{
    SendPacer pacer;
    std::vector<std::string> log;
    const auto me = std::this_thread::get_id();
    pacer.Schedule(0, 200, 0, [&] { log.push_back("queued"); }, me);
    // Even with no pause this is queued, not run now, because the same caller still has one
    // waiting. It then runs right after that one in the same TakeDue.
    EXPECT_EQ(pacer.Schedule(0, 0, 0, [&] { log.push_back("direct"); }, me), SendPacer::Outcome::Scheduled);
    EXPECT_EQ(RunDue(pacer, 200, log), (std::vector<std::string>{"queued", "direct"}));
}

TEST(SendPacer, PauseAfterHoldsTheNextSendOnly)
{
    SendPacer pacer;
    std::vector<std::string> log;
    const auto me = std::this_thread::get_id();
    EXPECT_EQ(pacer.Schedule(0, 0, 50, [] {}, me), SendPacer::Outcome::RunNow);
    // The pause after the first send, made at 0, holds this one until 50.
    EXPECT_EQ(pacer.Schedule(10, 0, 50, [&] { log.push_back("second"); }, me), SendPacer::Outcome::Scheduled);
    EXPECT_TRUE(RunDue(pacer, 49, log).empty());
    EXPECT_EQ(RunDue(pacer, 50, log).size(), 1u);
    // After the pauses are over the caller is free again.
    EXPECT_EQ(pacer.Schedule(200, 0, 50, [] {}, me), SendPacer::Outcome::RunNow);
}

TEST(SendPacer, CallersDoNotHoldEachOtherUp)
{
    SendPacer pacer;
    std::vector<std::string> log;
    // Two threads alive at once, so their ids differ.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread ta([released] { released.wait(); });
    std::thread tb([released] { released.wait(); });
    const std::thread::id a = ta.get_id(), b = tb.get_id();
    pacer.Schedule(0, 200, 0, [&] { log.push_back("a0"); }, a);
    pacer.Schedule(0, 200, 0, [&] { log.push_back("a1"); }, a);
    pacer.Schedule(0, 200, 0, [&] { log.push_back("b0"); }, b);
    // a1 waits its 200 behind a0, but b0 runs alongside a0 because each thread has its own line.
    EXPECT_EQ(RunDue(pacer, 200, log), (std::vector<std::string>{"a0", "b0"}));
    release.set_value();
    ta.join();
    tb.join();
}

TEST(SendPacer, RejectsBeyondItsLimit)
{
    // The limit is two pending actions, and the third is rejected instead of queued.
    SendPacer pacer(2);
    const auto me = std::this_thread::get_id();
    EXPECT_EQ(pacer.Schedule(0, 200, 0, [] {}, me), SendPacer::Outcome::Scheduled);
    EXPECT_EQ(pacer.Schedule(0, 200, 0, [] {}, me), SendPacer::Outcome::Scheduled);
    EXPECT_EQ(pacer.Schedule(0, 200, 0, [] {}, me), SendPacer::Outcome::Rejected);
}
