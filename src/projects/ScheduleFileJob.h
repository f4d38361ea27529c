#pragma once

#include "device/files/ScheduleList.h"
#include "device/link/ThreadHop.h"

#include <QString>

#include <functional>

namespace slate {

class JobQueue;

// Reads a schedule file and hands what it read to `done` on the window
// thread; `done` may come later than the call returns.
using ScheduleFileReader = std::function<void(const QString &path, std::function<void(ScheduleFileRead)> done)>;

// Reads at once on the caller's thread (what a window does without a reader).
void ReadScheduleFileAtOnce(const QString &path, const std::function<void(ScheduleFileRead)> &done);

// Reads on the job queue, off the window thread: a schedule file may be as
// large as any text file. The answer comes back through `back`, into nothing
// once its hop is gone; a queue that was stopped answers Unreadable at once.
ScheduleFileReader ScheduleFileReaderOnQueue(JobQueue &jobs, ThreadHop::Poster back);

} // namespace slate
