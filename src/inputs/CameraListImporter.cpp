#include "inputs/CameraListImporter.h"

#include "device/JobQueue.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace slate {

// The results the queue's thread has read and the window thread not yet
// taken; kept alive by the jobs too.
struct CameraListImporter::Shared {
    std::mutex lock;
    std::condition_variable ended;
    std::map<std::uint64_t, platform::WorkbookRead> results;
};

CameraListImporter::CameraListImporter(JobQueue &jobs, ThreadHop::Poster back, Reader reader)
    : m_jobs(jobs), m_back(std::move(back)), m_reader(std::move(reader)), m_shared(std::make_shared<Shared>())
{
    if (!m_reader)
        m_reader = [](const QString &path) { return platform::ReadWorkbook(path); };
}

bool CameraListImporter::Request(const QString &path, Done done)
{
    const std::uint64_t id = m_nextId++;
    m_waiting.emplace_back(id, std::move(done));
    // The hop goes with the window that owns this object, so the answer
    // finds it or is dropped with it.
    const bool posted = m_jobs.Post([this, shared = m_shared, reader = m_reader, back = m_back, path, id] {
        platform::WorkbookRead read = reader(path);
        {
            std::lock_guard guard(shared->lock);
            shared->results.emplace(id, std::move(read));
        }
        shared->ended.notify_all();
        back([this] { HandOverReady(); });
    });
    if (!posted)
        m_waiting.pop_back();
    return posted;
}

bool CameraListImporter::HandOverEnded(std::chrono::steady_clock::time_point deadline)
{
    if (!m_waiting.empty()) {
        const std::uint64_t last = m_waiting.back().first;
        std::unique_lock guard(m_shared->lock);
        // The queue runs the reads in order: the last one's end is all of theirs.
        m_shared->ended.wait_until(guard, deadline, [&] { return m_shared->results.count(last) > 0; });
    }
    HandOverReady();
    return m_waiting.empty();
}

void CameraListImporter::HandOverReady()
{
    while (!m_waiting.empty()) {
        const std::uint64_t id = m_waiting.front().first;
        platform::WorkbookRead read;
        {
            std::lock_guard guard(m_shared->lock);
            const auto found = m_shared->results.find(id);
            if (found == m_shared->results.end())
                return; // still being read: the ones after it wait for it
            read = std::move(found->second);
            m_shared->results.erase(found);
        }
        Done done = std::move(m_waiting.front().second);
        m_waiting.pop_front();
        done(std::move(read));
    }
}

} // namespace slate
