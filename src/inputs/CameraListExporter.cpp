#include "inputs/CameraListExporter.h"

#include "device/JobQueue.h"
#include "device/files/FileWriteFailureText.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace slate {

bool WriteCameraList(const QString &path, const std::vector<std::vector<platform::WorkbookValue>> &rows, QString *error)
{
    platform::FileWriteFailure failure;
    if (platform::WriteWorkbook(path, QStringLiteral("sheet1"), rows, error, &failure))
        return true;
    if (failure && error)
        *error = FileWriteFailureText(failure);
    return false;
}

// Kept alive by the queued job as well: a job still queued after the
// owner's time-out still finds it.
struct CameraListExporter::Shared {
    std::mutex lock;
    std::condition_variable ended;
    struct Job {
        QString path;
        Rows rows;
    };
    std::optional<Job> pending;
    bool posted = false; // a job of ours is queued or running
    bool stopping = false;
    int written = 0;
    Done done;

    // On the queue's thread: writes until nothing more is asked for.
    void WritePending()
    {
        std::unique_lock guard(lock);
        while (pending) {
            Job job = std::move(*pending);
            pending.reset();
            guard.unlock();
            QString error;
            if (!WriteCameraList(job.path, job.rows, &error) && error.isEmpty())
                error = QStringLiteral("?");
            guard.lock();
            ++written;
            // Told under the lock: Stop clears it before its owner goes.
            if (done)
                done(job.path, error);
        }
        posted = false;
        ended.notify_all();
    }
};

CameraListExporter::CameraListExporter(JobQueue &jobs, Done done) : m_jobs(jobs), m_shared(std::make_shared<Shared>())
{
    m_shared->done = std::move(done);
}

CameraListExporter::~CameraListExporter() { Stop(); }

void CameraListExporter::Request(QString path, Rows rows)
{
    std::unique_lock guard(m_shared->lock);
    if (m_shared->stopping)
        return;
    m_shared->pending = Shared::Job{std::move(path), std::move(rows)};
    if (m_shared->posted)
        return; // the running job takes the newest rows
    m_shared->posted = true;
    guard.unlock();
    if (m_jobs.Post([shared = m_shared] { shared->WritePending(); }))
        return;
    // The program is ending: say so rather than drop the list unseen.
    guard.lock();
    m_shared->posted = false;
    const QString lost = m_shared->pending ? m_shared->pending->path : QString();
    m_shared->pending.reset();
    if (m_shared->done && !lost.isEmpty())
        m_shared->done(lost, QStringLiteral("the program is ending"));
}

bool CameraListExporter::Stop(std::chrono::milliseconds limit)
{
    std::unique_lock guard(m_shared->lock);
    m_shared->stopping = true;
    const bool ended = m_shared->ended.wait_for(guard, limit, [&] { return !m_shared->posted; });
    m_shared->done = nullptr; // whoever it would tell may be gone
    return ended;
}

bool CameraListExporter::Pending() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->posted;
}

int CameraListExporter::Written() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->written;
}

} // namespace slate
