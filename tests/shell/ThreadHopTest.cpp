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
