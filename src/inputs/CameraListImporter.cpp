#include "inputs/CameraListImporter.h"

#include "device/JobQueue.h"

#include <memory>

namespace slate {

CameraListImporter::CameraListImporter(JobQueue &jobs, ThreadHop::Poster back, Reader reader)
    : m_jobs(jobs), m_back(std::move(back)), m_reader(std::move(reader))
{
    if (!m_reader)
        m_reader = [](const QString &path) { return platform::ReadWorkbook(path); };
}

bool CameraListImporter::Request(const QString &path, Done done)
{
    ++m_pending;
    // The hop goes with the window that owns this object, so the answer
    // finds it or is dropped with it.
    const bool posted = m_jobs.Post([this, reader = m_reader, back = m_back, path, done = std::move(done)]() mutable {
        auto read = std::make_shared<platform::WorkbookRead>(reader(path));
        back([this, read, done = std::move(done)] {
            --m_pending;
            done(std::move(*read));
        });
    });
    if (!posted)
        --m_pending;
    return posted;
}

} // namespace slate
