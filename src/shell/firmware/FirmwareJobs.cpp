/*
 * Runs every firmware job on its own std::thread and keeps each one tracked until it is joined.
 * Launch refuses work once the stop flag is up and joins threads that have already ended. It then
 * records the new thread with a shared ended flag, which the thread sets as its last act. Each
 * Start method captures its inputs by value and reports through the sink from the worker thread.
 */
#include "shell/firmware/FirmwareJobs.h"

namespace slate {

FirmwareJobs::FirmwareJobs(Sink sink, FirmwareTiming timing) : m_sink(std::move(sink)), m_timing(timing) {}

FirmwareJobs::~FirmwareJobs()
{
    Shutdown();
}

void FirmwareJobs::Launch(std::function<void()> job)
{
    std::lock_guard lock(m_lock);
    if (m_stop.load())
        return;
    Reap();
    // The flag is shared so Reap joins only threads that have finished and never blocks on a
    // running one; it is set after m_running drops.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    ++m_running;
    m_threads.push_back({std::thread([this, job = std::move(job), ended] {
                             job();
                             --m_running;
                             ended->store(true);
                         }),
                         ended});
}

void FirmwareJobs::Reap()
{
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        if (it->ended->load()) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
}

void FirmwareJobs::Shutdown()
{
    std::vector<Tracked> threads;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        // Under the lock, a racing Launch either sees m_stop and returns or has already pushed its
        // thread, so every started thread is joined below.
        threads.swap(m_threads);
    }
    for (Tracked &t : threads)
        t.thread.join();
}

void FirmwareJobs::StartUpload(const FirmwareTarget &target, const QString &packagePath,
                               const PackageDigest &confirmed)
{
    // The timing is copied so that a later SetTiming cannot change the timing of a job that is
    // already running.
    const FirmwareTiming timing = m_timing;
    Launch([this, target, packagePath, confirmed, timing] {
        FirmwareUpload upload(target, packagePath, confirmed, timing, m_stop);
        const FirmwareOutcome outcome = upload.Run([&](int percent) {
            FirmwareEvent event;
            event.type = FirmwareEvent::Type::Progress;
            event.kind = target.kind;
            event.port = target.port;
            event.percent = percent;
            m_sink(event);
        });
        FirmwareEvent event;
        event.type = FirmwareEvent::Type::Finished;
        event.kind = target.kind;
        event.port = target.port;
        event.outcome = outcome;
        m_sink(event);
    });
}

void FirmwareJobs::StartVersionQueries(std::vector<FirmwareTarget> targets)
{
    const FirmwareTiming timing = m_timing;
    Launch([this, targets = std::move(targets), timing] {
        for (const FirmwareTarget &target : targets) {
            if (m_stop.load())
                return;
            const std::optional<QString> version = QueryFirmwareVersion(target, timing, m_stop);
            FirmwareEvent event;
            event.type = version ? FirmwareEvent::Type::Version : FirmwareEvent::Type::VersionFailed;
            event.kind = target.kind;
            event.port = target.port;
            event.version = version.value_or(QString());
            m_sink(event);
        }
    });
}

void FirmwareJobs::StartInspection(std::vector<QString> paths, std::function<void(std::vector<PackageCheck>)> done)
{
    Launch([this, paths = std::move(paths), done = std::move(done)] {
        std::vector<PackageCheck> checks;
        for (const QString &path : paths)
            checks.push_back(InspectPackage(path, &m_stop));
        // A stopped inspection never calls done, so the owner never receives a partial check list.
        if (!m_stop.load())
            done(std::move(checks));
    });
}

} // namespace slate
