#pragma once

#include "inputs/StoredCameraList.h"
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

// Writes the program's own camera-list workbook on the program's job queue,
// so the window never waits on the disk. Requests made while one is written
// are folded into the next one (the newest rows win). A file there that holds
// rows a write would not (StoredCameraList), or whose content is not known,
// is kept aside (KeepAside) right before the write replaces it. Stop lets
// what is still asked for be written, waiting at most the given time, and
// tells nobody after it.
class CameraListExporter {
public:
    using Rows = std::vector<std::vector<platform::WorkbookValue>>;
    // How a write ended: the error text (empty on success); where the file
    // as it was was kept, and how many of its rows the new list does not
    // hold (none: what it held was not known); or that it could not be kept
    // aside, so nothing was written.
    struct Outcome {
        QString path;
        QString error;
        QString keptAs;
        std::optional<int> lost;
        bool notKeptAside = false;
    };
    // Called on the queue's thread after each write.
    using Done = std::function<void(const Outcome &outcome)>;

    explicit CameraListExporter(JobQueue &jobs, Done done = {});
    ~CameraListExporter();
    CameraListExporter(const CameraListExporter &) = delete;
    CameraListExporter &operator=(const CameraListExporter &) = delete;

    void Request(QString path, Rows rows);
    // What the file holds, as a read of it found (window thread, while no
    // write is asked for); each write then holds what it wrote.
    void SetStored(StoredCameraList stored);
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
