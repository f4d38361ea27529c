#pragma once

#include "platform/Workbook.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace slate {

// Writes the camera-list workbook on a thread of its own, so the window never
// waits on the disk. Requests made while one is written are folded into the
// next one (the newest rows win); the thread sleeps on a condition variable
// in between. Stop writes what is still asked for, then joins the thread,
// waiting at most the given time.
class CameraListExporter {
public:
    using Rows = std::vector<std::vector<platform::WorkbookValue>>;
    // Called on the export thread after each write: the path, and the error
    // text (empty on success).
    using Done = std::function<void(const QString &path, const QString &error)>;

    explicit CameraListExporter(Done done = {});
    ~CameraListExporter();
    CameraListExporter(const CameraListExporter &) = delete;
    CameraListExporter &operator=(const CameraListExporter &) = delete;

    void Request(QString path, Rows rows);
    // True when the thread ended in time.
    bool Stop(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Writes finished since the start (tests).
    int Written() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace slate
