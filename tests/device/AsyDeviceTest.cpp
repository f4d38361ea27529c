/*
 * Checks the asynchronous I/O layer through a fake device whose operations finish only when the
 * test completes them. IoBufferPool hands out buffers, reuses the most recently released one first
 * and refuses once it reaches its limit. AsyIODevice keeps one write on the wire and queues the
 * rest in order, and it tells each write when it starts or that it never will. A read is restarted
 * after data arrives and after a zero-byte read, but not after a failed one. IocpPool starts its
 * worker threads only when its context is first asked for, and a stopped pool binds no devices.
 */
#include "device/link/AsyDevice.h"
#include "device/link/IocpPool.h"

#include "support/Eventually.h"

#include <asio/post.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <vector>

using namespace slate;

TEST(IoBufferPool, ReusesTheLastReleasedAndStopsAtItsLimit)
{
    IoBufferPool pool;
    // A new pool holds one buffer and grows as more are acquired.
    EXPECT_EQ(pool.size(), 1u);
    IoBuffer *a = pool.Acquire();
    IoBuffer *b = pool.Acquire();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    a->kind = IoBuffer::Write;
    pool.Release(b);
    pool.Release(a);
    EXPECT_EQ(pool.Acquire(), a); // most recently released first
    // Release returns a buffer to the Free kind, so reuse starts clean.
    EXPECT_EQ(a->kind, IoBuffer::Free);

    IoBuffer stranger;
    pool.Release(&stranger); // not of this pool: ignored
    pool.Release(b);
    pool.Release(b); // twice: once
    // The foreign buffer and the second release of b are both ignored, leaving a single free
    // buffer.
    EXPECT_EQ(pool.freeCount(), 1u);

    // Buffer a is still held, so it counts toward the limit together with the rest acquired up to
    // the null.
    std::vector<IoBuffer *> held{a};
    while (IoBuffer *next = pool.Acquire())
        held.push_back(next);
    EXPECT_EQ(held.size(), IoBufferPool::kMaxBuffers);
    EXPECT_EQ(pool.size(), IoBufferPool::kMaxBuffers);
}

namespace {

// A device whose operations complete when the test says so.
class FakeDevice : public AsyIODevice {
public:
    // Completed first in, first out by CompleteWrite.
    std::vector<IoBuffer *> writes;  // started, not yet completed
    std::vector<IoBuffer *> reads;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::vector<std::uint8_t>> received;
    int closes = 0;
    int recvFailures = 0;
    bool failReads = false;

    int GetHandle() const override { return -1; }
    std::uintptr_t GetCompletionKey() const override { return 0; }
    void OnRecv(const IoResult &r) override { received.emplace_back(r.data, r.data + r.bytes); }
    void OnSend(const IoResult &r) override { sent.emplace_back(r.data, r.data + r.bytes); }
    void OnClose() override { ++closes; }
    void OnRecvFailed(std::error_code, const IoResult &) override { ++recvFailures; }
    // Accepts every write and keeps it pending until the test completes it.
    bool WriteOverlapped(IoBuffer *buffer, int) override
    {
        writes.push_back(buffer);
        return true;
    }
    bool ReadOverlapped(IoBuffer *buffer) override
    {
        // Simulates a read that cannot be started.
        if (failReads)
            return false;
        reads.push_back(buffer);
        return true;
    }
    void CompleteWrite()
    {
        IoBuffer *b = writes.front();
        writes.erase(writes.begin());
        // Reports the whole buffer length with no error, so OnSend sees every byte.
        CompleteIo(b, {}, b->length);
    }
};

std::vector<std::uint8_t> Filled(int n, std::uint8_t v) { return std::vector<std::uint8_t>(std::size_t(n), v); }

} // namespace

TEST(AsyIODevice, WriteLengthLimit)
{
    FakeDevice device;
    auto ok = Filled(16383, 1), tooLong = Filled(16384, 2);
    // 16384 bytes is one past the accepted length, so nothing starts. The 16383-byte write goes
    // out whole.
    device.Write(tooLong.data(), int(tooLong.size()));
    EXPECT_TRUE(device.writes.empty());
    device.Write(ok.data(), int(ok.size()));
    ASSERT_EQ(device.writes.size(), 1u);
    device.CompleteWrite();
    ASSERT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(device.sent[0].size(), 16383u);
}

TEST(AsyIODevice, OneWriteInFlightInOrderAndAHundredAndFirstDropped)
{
    FakeDevice device;
    for (int i = 0; i < 101; ++i) {
        auto b = Filled(3, std::uint8_t(i));
        device.Write(b.data(), 3);
    }
    // Of the 101 writes, one is on the wire and the queue reports 100; the 101st is dropped.
    EXPECT_EQ(device.writes.size(), 1u); // one on the wire at a time
    EXPECT_EQ(device.QueuedWrites(), 100u);
    while (!device.writes.empty())
        device.CompleteWrite();
    ASSERT_EQ(device.sent.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(device.sent[std::size_t(i)][0], i);
    // After every completion, each buffer is back in the write pool.
    EXPECT_EQ(device.WritePool().freeCount(), IoBufferPool::kMaxBuffers);
}

// A write's `begun` runs when its operation starts: at once on a free
// device, after the end of the write before it is handled when it waits;
// one that never starts (dropped, or left when the device goes) is told too.
TEST(AsyIODevice, AWriteIsToldWhenItBeginsOrNeverWill)
{
    std::vector<int> begun;
    const auto told = [&begun](int n) { return [&begun, n] { begun.push_back(n); }; };
    auto bytes = Filled(3, 7), tooLong = Filled(16384, 2);
    {
        FakeDevice device;
        device.Write(bytes.data(), 3, told(1));
        device.Write(bytes.data(), 3, told(2));
        device.Write(tooLong.data(), int(tooLong.size()), told(3));
        // Write 1 starts at once and write 2 waits. The too-long write 3 is dropped and told at
        // once.
        EXPECT_EQ(begun, (std::vector<int>{1, 3}));
        device.CompleteWrite();
        // Completing write 1 starts write 2.
        EXPECT_EQ(begun, (std::vector<int>{1, 3, 2}));
        EXPECT_EQ(device.writes.size(), 1u);
        device.Write(bytes.data(), 3, told(4));
        EXPECT_EQ(begun.size(), 3u);
    }
    // Write 4 never starts, and it is told when the device is destroyed.
    EXPECT_EQ(begun, (std::vector<int>{1, 3, 2, 4}));
}

TEST(AsyIODevice, ZeroByteReadClosesOnceAndReadsAgain)
{
    FakeDevice device;
    device.PostRead(device.ReadPool().Acquire());
    ASSERT_EQ(device.reads.size(), 1u);
    IoBuffer *read = device.reads.back();
    // A zero-byte completion counts as a close and posts the same buffer again.
    device.CompleteIo(read, {}, 0);
    EXPECT_EQ(device.closes, 1);
    EXPECT_EQ(device.reads.size(), 2u); // the same buffer again
    EXPECT_EQ(device.reads.back(), read);

    read->data[0] = 0x42;
    device.CompleteIo(read, {}, 1);
    ASSERT_EQ(device.received.size(), 1u);
    EXPECT_EQ(device.received[0], std::vector<std::uint8_t>{0x42});

    // A failed read goes back to the pool and is not restarted.
    device.CompleteIo(read, std::make_error_code(std::errc::connection_reset), 0);
    EXPECT_EQ(device.recvFailures, 1);
    // The earlier one-byte read was also restarted, which makes three reads in all, and the
    // failure then returns the buffer to the pool.
    EXPECT_EQ(device.reads.size(), 3u);
    EXPECT_EQ(device.ReadPool().freeCount(), 1u);

    device.failReads = true;
    device.PostRead(device.ReadPool().Acquire());
    // A read that cannot start gives its buffer back, so the free count is 1 again.
    EXPECT_EQ(device.ReadPool().freeCount(), 1u);
}

TEST(IocpPool, RunsHandlersOnAtLeastTwoWorkers)
{
    // A request for 1 worker still gives at least 2.
    IocpPool pool(1);
    EXPECT_GE(pool.WorkerCount(), 2);
    EXPECT_GE(IocpPool::DefaultWorkerCount(), 2);
    EXPECT_LE(IocpPool::DefaultWorkerCount(), IocpPool::kMaxWorkers);
    std::promise<void> done;
    asio::post(pool.Context(), [&] { done.set_value(); });
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(pool.Stop());
    FakeDevice device;
    // A stopped pool refuses new devices.
    EXPECT_FALSE(IocpAssociate(&pool, &device)); // a stopped pool binds nothing
}

// A program that is not connected runs none of the pool's threads.
TEST(IocpPool, StartsItsThreadsWhenTheContextIsFirstAskedFor)
{
    constexpr int kWorkers = 40;
    const std::set<QString> before = test::ThreadIds();
    IocpPool pool(kWorkers);
    FakeDevice device;
    EXPECT_TRUE(IocpAssociate(&pool, &device));
    // Binding a device does not start the workers; only asking for the context does.
    EXPECT_LT(test::ThreadsStartedSince(before), kWorkers);
    std::promise<void> done;
    asio::post(pool.Context(), [&] { done.set_value(); });
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_GE(test::ThreadsStartedSince(before), kWorkers);
    EXPECT_TRUE(pool.Stop());

    IocpPool neverUsed(kWorkers);
    EXPECT_TRUE(neverUsed.Stop()); // nothing to wait for
    // A context asked for after the stop starts no threads.
    neverUsed.Context();           // asked for after the stop: still none
    EXPECT_LT(test::ThreadsStartedSince(before), kWorkers);
}

TEST(IocpPool, BindsUntilStoppedAndStopsOnce)
{
    FakeDevice device;
    EXPECT_FALSE(IocpAssociate(nullptr, &device));
    IocpPool pool;
    EXPECT_TRUE(IocpAssociate(&pool, &device));
    // Binding records the pool on the device.
    EXPECT_EQ(device.Pool(), &pool);
    EXPECT_TRUE(pool.Stop());
    // A second Stop still reports success.
    EXPECT_TRUE(pool.Stop()); // nothing left to stop
    EXPECT_FALSE(pool.Running());
    FakeDevice later;
    EXPECT_FALSE(IocpAssociate(&pool, &later));
}
