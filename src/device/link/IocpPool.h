#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace slate {

class AsyIODevice;

// The worker pool that completes the devices' reads and writes: one asio
// io_context run by several threads. The threads start when the context is
// first asked for (a socket or port opened), not with the pool: a program
// that is not connected runs none.
class IocpPool {
public:
    static constexpr int kMaxWorkers = 100;

    // Two per processor, at least two, at most kMaxWorkers.
    static int DefaultWorkerCount();

    explicit IocpPool(int workers = DefaultWorkerCount());
    ~IocpPool();
    IocpPool(const IocpPool &) = delete;
    IocpPool &operator=(const IocpPool &) = delete;

    asio::io_context &Context();
    // The context, kept alive for as long as the caller holds it: a device
    // whose sockets live on it may outlast the pool (the shutdown stops the
    // pool before the communication object goes).
    std::shared_ptr<asio::io_context> SharedContext();
    // The threads that run the context once it is in use.
    int WorkerCount() const { return m_workerCount; }
    bool Running() const;

    // Stops the workers and waits for them, at most `limit` in all. A worker
    // still busy after that is left to finish on its own. True when all ended.
    bool Stop(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

private:
    void StartWorkers();

    // Shared with the workers so a worker that outlives Stop still has its context.
    struct State {
        asio::io_context io;
        std::mutex lock;
        std::condition_variable ended;
        int running = 0;
    };

    std::shared_ptr<State> m_state;
    asio::io_context *m_io;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> m_guard;
    std::mutex m_startLock; // the first users of the context may be on different threads
    std::vector<std::thread> m_workers;
    int m_workerCount;
    std::atomic<bool> m_stopped{false};
};

// Binds a device to the pool whose workers will complete its operations.
bool IocpAssociate(IocpPool *pool, AsyIODevice *device);

} // namespace slate
