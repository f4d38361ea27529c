/*
 * Stamps times with the local offset, cached per second, so At looks up the zone only when the
 * second changes.
 */
#include "device/files/LocalTimeClock.h"

namespace slate {

QDateTime LocalTimeClock::Now()
{
    return At(QDateTime::currentMSecsSinceEpoch());
}

QDateTime LocalTimeClock::At(qint64 msSinceEpoch)
{
    // Rounded down, also before 1970.
    const qint64 second = msSinceEpoch >= 0 ? msSinceEpoch / 1000 : -((-msSinceEpoch + 999) / 1000);
    // second_ starts at the lowest qint64, so the first call always looks up the offset.
    if (second != second_) {
        offset_ = QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::LocalTime).offsetFromUtc();
        second_ = second;
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC, offset_);
}

} // namespace slate
