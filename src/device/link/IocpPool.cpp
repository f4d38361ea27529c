/*
 * Runs one asio io_context on worker threads that start on the first Context or SharedContext call
 * and stop once, through Stop or the destructor. The context, a mutex, a condition variable and
 * the running count live in a State object that each worker holds a copy of. A work guard keeps
 * run() from returning while there is no work; Stop drops the guard, stops the context and waits
 * for the count to reach zero.
 */
#include "device/link/IocpPool.h"

#include "device/link/AsyDevice.h"

#include <algorithm>

namespace slate {

int IocpPool::DefaultWorkerCount()
{
    // hardware_concurrency may report 0, so the processor count is taken as at least 1. For
    // example, 4 processors give 8 workers.
    const int processors = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(2 * processors, 2, kMaxWorkers);
}

IocpPool::IocpPool(int workers)
    : m_state(std::make_shared<State>()), m_io(&m_state->io), m_workerCount(std::clamp(workers, 2, kMaxWorkers))
{
    m_guard = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(m_io->get_executor());
}

asio::io_context &IocpPool::Context()
{
    StartWorkers();
    return *m_io;
}

std::shared_ptr<asio::io_context> IocpPool::SharedContext()
{
    StartWorkers();
    // The aliasing constructor shares ownership of State while pointing at its io member.
    return {m_state, &m_state->io};
}

void IocpPool::StartWorkers()
{
    std::lock_guard lock(m_startLock);
    // Once the pool is stopped, no workers start, and the context is still returned without
    // threads.
    if (m_stopped || !m_workers.empty())
        return;
    {
        std::lock_guard stateLock(m_state->lock);
        // The count is set before any thread starts, so Stop cannot see 0 before the workers have
        // run.
        m_state->running = m_workerCount;
    }
    for (int i = 0; i < m_workerCount; ++i) {
        m_workers.emplace_back([state = m_state] {
            state->io.run();
            std::lock_guard lock(state->lock);
            --state->running;
            state->ended.notify_all();
        });
    }
}

IocpPool::~IocpPool()
{
    Stop();
}

bool IocpPool::Running() const
{
    return !m_stopped;
}

bool IocpPool::Stop(std::chrono::milliseconds limit)
{
    std::vector<std::thread> workers;
    {
        // Not held while waiting: a worker may still be asking for the context.
        std::lock_guard startLock(m_startLock);
        if (m_stopped)
            return true;
        m_stopped = true;
        workers.swap(m_workers);
    }
    m_guard.reset();
    m_io->stop();
    bool allEnded;
    {
        std::unique_lock lock(m_state->lock);
        allEnded = m_state->ended.wait_for(lock, limit, [&] { return m_state->running == 0; });
    }
    for (auto &worker : workers) {
        // A thread cannot join itself; std::thread::join would throw. Workers still running after
        // the limit are also detached instead of blocking.
        if (worker.get_id() == std::this_thread::get_id() || !allEnded)
            worker.detach(); // keeps m_state alive through its own copy
        else
            worker.join();
    }
    return allEnded;
}

bool IocpAssociate(IocpPool *pool, AsyIODevice *device)
{
    // A stopped pool refuses new devices.
    if (!pool || !device || !pool->Running())
        return false;
    device->m_pool.store(pool);
    return true;
}

} // namespace slate
