#pragma once

#include "device/link/ThreadHop.h"
#include "platform/Workbook.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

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
    int Pending() const { return int(m_waiting.size()); }
    // Waits until every read asked for has ended, at most until deadline,
    // and hands over at once, in order, those that have (the hop's hand-over
    // goes with the window at the end). True when none is left.
    bool HandOverEnded(std::chrono::steady_clock::time_point deadline);

private:
    struct Shared;
    void HandOverReady();

    JobQueue &m_jobs;
    ThreadHop::Poster m_back;
    Reader m_reader;
    std::shared_ptr<Shared> m_shared;
    // The reads asked for and not handed over, in order: their ids and
    // what takes their results (window thread).
    std::deque<std::pair<std::uint64_t, Done>> m_waiting;
    std::uint64_t m_nextId = 0;
};

} // namespace slate
