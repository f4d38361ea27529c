#pragma once

#include "device/link/ThreadHop.h"
#include "platform/Workbook.h"

#include <QString>

#include <functional>

namespace slate {

class JobQueue;

// Reads camera-list workbooks on the program's job queue: a large or hostile
// file (an .xls whose reader runs to its time limit) never holds the window.
// Each result comes back on the window thread through the hop, in the order
// the reads were asked for, and behind any camera-list write asked for
// before it (the same queue), so a read never sees a half-written list.
class CameraListImporter {
public:
    // Runs on the queue's thread.
    using Reader = std::function<platform::WorkbookRead(const QString &path)>;
    // Runs on the window thread.
    using Done = std::function<void(platform::WorkbookRead read)>;

    // No reader: platform::ReadWorkbook. The hop is its owner's and goes
    // no later than this object.
    CameraListImporter(JobQueue &jobs, ThreadHop::Poster back, Reader reader = {});

    // False, and done never called, when the queue refuses the job (the
    // program is ending).
    bool Request(const QString &path, Done done);
    // Reads asked for whose results have not been handed over (window thread).
    int Pending() const { return m_pending; }

private:
    JobQueue &m_jobs;
    ThreadHop::Poster m_back;
    Reader m_reader;
    int m_pending = 0;
};

} // namespace slate
