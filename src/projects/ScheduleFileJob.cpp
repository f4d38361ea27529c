/*
 * Delivers a schedule file's read to a callback: either read at once on the caller's thread, or
 * read on the job queue and posted back through a thread hop.
 */
#include "projects/ScheduleFileJob.h"

#include "device/JobQueue.h"

#include <memory>

namespace slate {

void ReadScheduleFileAtOnce(const QString &path, const std::function<void(ScheduleFileRead)> &done)
{
    if (done)
        done(ReadScheduleFile(path));
}

ScheduleFileReader ScheduleFileReaderOnQueue(JobQueue &jobs, ThreadHop::Poster back)
{
    return [&jobs, back](const QString &path, std::function<void(ScheduleFileRead)> done) {
        const bool posted = jobs.Post([back, path, done] {
            auto read = std::make_shared<ScheduleFileRead>(ReadScheduleFile(path));
            back([done, read] {
                if (done)
                    done(std::move(*read));
            });
        });
        // A refused post answers at once, on the caller's thread, with a default-made read.
        if (!posted && done)
            done(ScheduleFileRead{});
    };
}

} // namespace slate
