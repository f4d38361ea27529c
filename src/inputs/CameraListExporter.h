#pragma once

#include "platform/Workbook.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace slate {

class JobQueue;

// Writes the camera list as the program keeps it; false with *error told,
// why a file could not be replaced in the operator's language.
[[nodiscard]] bool WriteCameraList(const QString &path, const std::vector<std::vector<platform::WorkbookValue>> &rows,
                                   QString *error);

// Writes the camera-list workbook on the program's job queue, so the window
// never waits on the disk. Requests made while one is written are folded
// into the next one (the newest rows win). Stop lets what is still asked for
// be written, waiting at most the given time, and tells nobody after it.
class CameraListExporter {
public:
    using Rows = std::vector<std::vector<platform::WorkbookValue>>;
    // Called on the queue's thread after each write: the path, and the error
    // text (empty on success).
    using Done = std::function<void(const QString &path, const QString &error)>;

    explicit CameraListExporter(JobQueue &jobs, Done done = {});
    ~CameraListExporter();
    CameraListExporter(const CameraListExporter &) = delete;
    CameraListExporter &operator=(const CameraListExporter &) = delete;

    void Request(QString path, Rows rows);
    // True when the last write ended in time.
    bool Stop(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Whether a write is asked for or running.
    bool Pending() const;
    // Writes finished since the start (tests).
    int Written() const;

private:
    struct Shared;
    JobQueue &m_jobs;
    std::shared_ptr<Shared> m_shared;
};

} // namespace slate
