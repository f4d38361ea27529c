#include "inputs/CameraListExporter.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace slate {

// Kept alive by the thread as well: a thread left behind after a time-out
// still finds it.
struct CameraListExporter::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable ended;
    struct Job {
        QString path;
        Rows rows;
    };
    std::optional<Job> pending;
    bool stopping = false;
    bool finished = false;
    int written = 0;
    Done done;
    std::thread thread;
};

CameraListExporter::CameraListExporter(Done done) : m_shared(std::make_shared<Shared>())
{
    m_shared->done = std::move(done);
    m_shared->thread = std::thread([shared = m_shared] {
        std::unique_lock lock(shared->lock);
        for (;;) {
            shared->wake.wait(lock, [&] { return shared->pending || shared->stopping; });
            if (!shared->pending)
                break;
            Shared::Job job = std::move(*shared->pending);
            shared->pending.reset();
            lock.unlock();
            QString error;
            if (!platform::WriteWorkbook(job.path, QStringLiteral("sheet1"), job.rows, &error) && error.isEmpty())
                error = QStringLiteral("?");
            lock.lock();
            ++shared->written;
            // Told under the lock: Stop clears it before its owner goes.
            if (shared->done)
                shared->done(job.path, error);
        }
        shared->finished = true;
        shared->ended.notify_all();
    });
}

CameraListExporter::~CameraListExporter() { Stop(); }

void CameraListExporter::Request(QString path, Rows rows)
{
    {
        std::lock_guard lock(m_shared->lock);
        if (m_shared->stopping)
            return;
        m_shared->pending = Shared::Job{std::move(path), std::move(rows)};
    }
    m_shared->wake.notify_one();
}

bool CameraListExporter::Stop(std::chrono::milliseconds limit)
{
    if (!m_shared->thread.joinable())
        return true;
    std::unique_lock lock(m_shared->lock);
    m_shared->stopping = true;
    m_shared->wake.notify_one();
    const bool ended = m_shared->ended.wait_for(lock, limit, [&] { return m_shared->finished; });
    m_shared->done = nullptr; // whoever it would tell may be gone
    lock.unlock();
    if (ended)
        m_shared->thread.join();
    else
        m_shared->thread.detach();
    return ended;
}

int CameraListExporter::Written() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->written;
}

} // namespace slate
