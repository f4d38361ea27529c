#pragma once

#include <QDateTime>

#include <limits>

namespace slate {

// The local time, read many times a second (the command log stamps every
// frame the link sends and receives). A local-time lookup stats the zone file
// and converts through the C library each time; the zone's offset from UTC is
// looked up once a second instead. Offsets change only on whole seconds, so
// every time read is the local time; a zone the system switches to shows
// from the next second on. Not thread-safe: its owner serialises the reads.
class LocalTimeClock {
public:
    QDateTime Now();
    // The local time at `msSinceEpoch`, with the offset of its second.
    QDateTime At(qint64 msSinceEpoch);

private:
    qint64 second_ = std::numeric_limits<qint64>::min();
    int offset_ = 0;
};

} // namespace slate
