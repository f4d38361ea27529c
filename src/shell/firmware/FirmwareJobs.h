#pragma once

#include "shell/firmware/FirmwareSession.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace slate {

// What a firmware thread reports; the owner posts it to the window thread,
// where it finds its row by kind and PortId (and drops it when the row is gone).
struct FirmwareEvent {
    enum class Type { Progress, Finished, Version, VersionFailed };
    Type type = Type::Progress;
    BoardKind kind = BoardKind::Input;
    PortId port = kNoPort;
    int percent = 0;                                    // Progress
    FirmwareOutcome outcome = FirmwareOutcome::Stopped; // Finished
    QString version;                                    // Version
};

// The firmware threads: one per upload, one per version run, one per package
// check. Each is tracked from its start to the program's end: Shutdown raises
// the stop flag (every wait of a board exchange looks at it) and joins them.
// No thread ever waits on the window thread; they only call the sink, which
// must post.
class FirmwareJobs {
public:
    using Sink = std::function<void(const FirmwareEvent &)>;

    explicit FirmwareJobs(Sink sink, FirmwareTiming timing = {});
    ~FirmwareJobs();
    FirmwareJobs(const FirmwareJobs &) = delete;
    FirmwareJobs &operator=(const FirmwareJobs &) = delete;

    void SetTiming(const FirmwareTiming &timing) { m_timing = timing; }
    const FirmwareTiming &Timing() const { return m_timing; }

    void StartUpload(const FirmwareTarget &target, const QString &packagePath, const PackageDigest &confirmed);
    // The boards one after the other, each reported as it answers.
    void StartVersionQueries(std::vector<FirmwareTarget> targets);
    // Inspects each file (size, gzip mark, SHA-256) and hands the results,
    // in the same order, to done on the checking thread.
    void StartInspection(std::vector<QString> paths, std::function<void(std::vector<PackageCheck>)> done);

    // Threads started and not yet ended.
    int Running() const { return m_running.load(); }
    // Stops and joins every thread; no job starts afterwards.
    void Shutdown();

private:
    void Launch(std::function<void()> job);
    void Reap(); // joins the threads that have ended

    struct Tracked {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    Sink m_sink;
    FirmwareTiming m_timing;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_running{0};
    std::mutex m_lock;
    std::vector<Tracked> m_threads;
};

} // namespace slate
