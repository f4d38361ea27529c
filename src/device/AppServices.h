#pragma once

#include "device/JobQueue.h"
#include "device/link/CFXSocket.h"

#include <QString>

#include <chrono>
#include <memory>

namespace slate {

class InputTable;
class IocpPool;
class IUser_UseIniFile;
class LayerTable;
class OutputTable;
class QuarnLog;
class WriteFolderNotes;

// The program's services and their one owner. The application makes it
// before the main window and ends it after; windows, handler groups and
// panels receive what they use from it (constructor or setter) and never
// end a service themselves.
//
// Started in this order, each only using those before it: the notes of the
// folders written in, the command log, the tables, the I/O pool, the link
// (on that pool), the user store, the job queue. Stop ends them in the
// reverse order: the queue runs out (a language
// choice it did not get to save is saved then), the user store goes, the link closes its sockets and serial port, the pool's workers
// end, the link goes, the tables are emptied, the log closes and the writes
// note no more folders.
class AppServices {
public:
    struct Options {
        LinkSettings link;
        QString settingsPath; // the user store's file; empty: "Info.ini" as set by the start-up
        QString logFolder;    // the command log's folder; empty: "command_log/" of the program folder
        // How long the stop waits for a job still running before leaving it.
        std::chrono::milliseconds jobStopWait = JobQueue::kStopWait;
    };

    explicit AppServices(Options options);
    explicit AppServices(LinkSettings link = {});
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    CFXSocket &link() { return *link_; }
    IocpPool &ioPool() { return *pool_; }
    QuarnLog &commandLog() { return *log_; }
    IUser_UseIniFile &users() { return *users_; }
    InputTable &inputs() { return *inputs_; }
    OutputTable &outputs() { return *outputs_; }
    LayerTable &layers() { return *layers_; }
    JobQueue &jobs() { return *jobs_; }
    // Where this process's writes were under way, noted in the settings
    // before each folder's first (platform::SetWriteFolderHook), and where
    // earlier runs' were: the start-up's clean-up looks there.
    const std::shared_ptr<WriteFolderNotes> &writeFolders() const { return writeFolders_; }

    // The coded stop order (see above). Safe to call twice; the destructor
    // calls it. After it no accessor may be used.
    void Stop();
    bool IsStopped() const { return stopped_; }
    // True when the pool's workers all ended within the stop's limit; when one
    // did not, the link is left in place rather than freed under it.
    bool StoppedCleanly() const { return stoppedCleanly_; }

private:
    bool stopped_ = false;
    bool stoppedCleanly_ = true;
    std::chrono::milliseconds jobStopWait_;
    std::unique_ptr<QuarnLog> log_;
    std::unique_ptr<InputTable> inputs_;
    std::unique_ptr<OutputTable> outputs_;
    std::unique_ptr<LayerTable> layers_;
    std::unique_ptr<IocpPool> pool_;
    std::unique_ptr<CFXSocket> link_;
    std::unique_ptr<IUser_UseIniFile> users_;
    std::unique_ptr<JobQueue> jobs_;
    std::shared_ptr<WriteFolderNotes> writeFolders_;
};

} // namespace slate
