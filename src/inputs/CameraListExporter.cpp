#include "inputs/CameraListExporter.h"

#include "device/JobQueue.h"
#include "device/files/CommandLog.h"
#include "device/files/FileWriteFailureText.h"
#include "device/files/KeptAside.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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

namespace {

// Writes rows over the list at path; a list there holding what rows do not
// is kept aside first, and given up again when the write fails.
CameraListExporter::Outcome WriteKeepingAside(const QString &path, const CameraListExporter::Rows &rows,
                                              const StoredCameraList &stored)
{
    CameraListExporter::Outcome written{path, {}, {}, stored.LostBy(rows)};
    if ((!written.lost || *written.lost > 0) && QFileInfo::exists(path)) {
        written.keptAs = KeptAsideName(path, QDateTime::currentDateTime());
        if (!KeepAside(path, written.keptAs)) {
            LogCommandText(QStringLiteral("Camera list %1 not written: it could not be kept as %2 first\n")
                               .arg(path, written.keptAs));
            written.error = QStringLiteral("not kept aside");
            written.notKeptAside = true;
            return written;
        }
    }
    if (!WriteCameraList(path, rows, &written.error)) {
        if (written.error.isEmpty())
            written.error = QStringLiteral("?");
        // The second name made just now: the list is still where it was.
        if (!written.keptAs.isEmpty())
            QFile::remove(written.keptAs);
        written.keptAs.clear();
    } else if (!written.keptAs.isEmpty()) {
        LogCommandText(QStringLiteral("Camera list %1 kept as %2 before it was written: %3\n")
                           .arg(path, written.keptAs,
                                written.lost ? QStringLiteral("%1 of its rows are not in the new list").arg(*written.lost)
                                             : QStringLiteral("it had not been read whole")));
    }
    return written;
}

} // namespace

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
    StoredCameraList stored; // what the file at the path holds
    Done done;

    // On the queue's thread: writes until nothing more is asked for.
    void WritePending()
    {
        std::unique_lock guard(lock);
        while (pending) {
            Job job = std::move(*pending);
            pending.reset();
            const StoredCameraList before = stored;
            guard.unlock();
            const Outcome result = WriteKeepingAside(job.path, job.rows, before);
            guard.lock();
            if (result.error.isEmpty())
                stored = StoredCameraList::OfRows(job.rows);
            ++written;
            // Told under the lock: Stop clears it before its owner goes.
            if (done)
                done(result);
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
        m_shared->done({lost, QStringLiteral("the program is ending"), {}, {}});
}

void CameraListExporter::SetStored(StoredCameraList stored)
{
    std::lock_guard lock(m_shared->lock);
    m_shared->stored = std::move(stored);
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
