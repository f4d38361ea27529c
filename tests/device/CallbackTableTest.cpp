/*
 * Checks two link pieces: CallbackTable, which keeps one callback per key and hands a ReplyRecord
 * to it, and MakeQueuedCallback, whose wrapped callback can be called on any thread but runs later
 * on the receiver's thread, in call order.
 */
#include "device/link/CallbackTable.h"
#include "device/link/QueuedCallback.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace slate;

TEST(CallbackTable, FirstRegistrationOfAKeyWins)
{
    CallbackTable table;
    int first = 0, second = 0;
    EXPECT_TRUE(table.Register(KEY_LINK_STATE, [&](const ReplyRecord &) { ++first; }));
    EXPECT_FALSE(table.Register(KEY_LINK_STATE, [&](const ReplyRecord &) { ++second; }));
    // An empty function is refused, so the key stays unregistered, as the Contains check at the
    // end confirms.
    EXPECT_FALSE(table.Register(KEY_DEVICE_FOUND, CallBackFunction{}));
    EXPECT_TRUE(table.Deliver(KEY_LINK_STATE, LinkState{true}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Delivering to a key that has no callback returns false.
    EXPECT_FALSE(table.Deliver(0x0107, LinkState{}));
    EXPECT_FALSE(table.Contains(KEY_DEVICE_FOUND));
}

TEST(QueuedCallback, RecordsReachTheReceiversThreadInArrivalOrder)
{
    int argc = 1;
    char name[] = "device_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QObject receiver;
    std::vector<bool> states;
    std::vector<bool> onReceiverThread;
    const CallBackFunction callback = MakeQueuedCallback(&receiver, [&](const ReplyRecord &record) {
        onReceiverThread.push_back(QThread::currentThread() == receiver.thread());
        states.push_back(std::get<LinkState>(record).up);
    });
    std::thread io([&] {
        for (int i = 0; i < 100; ++i)
            callback(LinkState{i % 3 == 0});
    });
    io.join();
    EXPECT_TRUE(states.empty()); // nothing runs on the I/O thread
    // The queued calls run only when the receiver thread's event queue is processed here.
    QCoreApplication::processEvents();
    ASSERT_EQ(states.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(states[std::size_t(i)], i % 3 == 0);
        EXPECT_TRUE(onReceiverThread[std::size_t(i)]);
    }
}
