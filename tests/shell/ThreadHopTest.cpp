// The one way back to the window thread: order kept, and nothing runs for an
// owner that is gone, whoever still holds a way to post to it.
#include "device/link/QueuedCallback.h"
#include "device/link/ThreadHop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace slate;

TEST(ThreadHop, TasksRunOnTheOwnersThreadInPostingOrder)
{
    QObject owner;
    auto *hop = new ThreadHop(&owner);
    constexpr int kThreads = 4;
    constexpr int kTasks = 250;
    std::map<int, std::vector<int>> seen; // window thread only
    bool offThread = false;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t, post = hop->poster()] {
            for (int i = 0; i < kTasks; ++i)
                post([&, t, i] {
                    offThread |= QThread::currentThread() != owner.thread();
                    seen[t].push_back(i);
                });
        });
    for (auto &p : posters)
        p.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hop->Waiting() == 0; }, 5000));
    EXPECT_FALSE(offThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), std::size_t(kTasks));
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[t][std::size_t(i)], i) << "thread " << t;
    }
}

TEST(ThreadHop, TasksOfAGoneOwnerAreDroppedAndLaterPostsDoNothing)
{
    auto owner = std::make_unique<QObject>();
    auto *hop = new ThreadHop(owner.get());
    const ThreadHop::Poster post = hop->poster();
    auto ran = std::make_shared<int>(0);
    auto held = std::make_shared<int>(0);
    post([ran, held] { ++*ran; }); // waiting when the owner goes
    EXPECT_EQ(held.use_count(), 2);
    EXPECT_TRUE(post.Alive());
    owner.reset();
    EXPECT_FALSE(post.Alive());
    EXPECT_EQ(held.use_count(), 1); // the waiting task went with the hop
    std::thread late([post, ran] { post([ran] { ++*ran; }); });
    late.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(*ran, 0);
}

TEST(ThreadHop, AQueuedCallbackOutlivingItsReceiverDeliversNothing)
{
    auto receiver = std::make_unique<QObject>();
    std::atomic<int> handled{0};
    CallBackFunction callback = MakeQueuedCallback(receiver.get(), [&](const ReplyRecord &) { ++handled; });
    callback(ReplyRecord{});
    receiver.reset(); // the record still queued goes with it
    std::thread io([&] { callback(ReplyRecord{}); });
    io.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(handled.load(), 0);
}

// Whatever rate outsiders send at, what waits for the owner stays bounded:
// offers beyond the capacity are dropped and counted, a report of which only
// the latest counts replaces its waiting predecessor, and our own results
// (posts) are never dropped.
TEST(ThreadHop, OffersBeyondTheCapacityAreDroppedAndTheLatestOfAKeyReplacesItsPredecessor)
{
    QObject owner;
    auto *hop = new ThreadHop(&owner, 4);
    std::vector<std::string> ran;
    std::thread flood([&, post = hop->poster()] {
        for (int i = 0; i < 10000; ++i) {
            post.OfferLatest(7, [&ran, i] { ran.push_back("seven:" + std::to_string(i)); });
            post.Offer([&ran, i] { ran.push_back("plain:" + std::to_string(i)); });
        }
        post([&ran] { ran.push_back("own result"); });
    });
    flood.join();
    EXPECT_EQ(hop->Waiting(), 5u); // the capacity, and our own result beyond it
    EXPECT_EQ(hop->Dropped(), 10000u - 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hop->Waiting() == 0; }, 5000));
    const std::vector<std::string> expected{"seven:9999", "plain:0", "plain:1", "plain:2", "own result"};
    EXPECT_EQ(ran, expected);

    // Once run, a key waits anew.
    ran.clear();
    hop->poster().OfferLatest(7, [&ran] { ran.push_back("seven again"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return hop->Waiting() == 0; }, 5000));
    EXPECT_EQ(ran, std::vector<std::string>{"seven again"});
}

TEST(ThreadHop, QueuedCallbacksOfOneReceiverShareOneBoundedHop)
{
    QObject receiver;
    int latest = 0;
    int plain = 0;
    const CallBackFunction state = MakeQueuedCallback(
        &receiver, [&](const ReplyRecord &) { ++latest; }, LatestOnly());
    const CallBackFunction other = MakeQueuedCallback(&receiver, [&](const ReplyRecord &) { ++plain; });
    std::thread io([&] {
        for (std::size_t i = 0; i < kReplyHopCapacity + 500; ++i) {
            state(ReplyRecord{});
            other(ReplyRecord{});
        }
    });
    io.join();
    EXPECT_EQ(RepliesWaiting(receiver), kReplyHopCapacity);
    EXPECT_EQ(RepliesDropped(receiver), 501u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RepliesWaiting(receiver) == 0; }, 10000));
    EXPECT_EQ(latest, 1);
    EXPECT_EQ(plain, int(kReplyHopCapacity) - 1);
}
