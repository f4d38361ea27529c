#include "device/files/LocalTimeClock.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <ctime>

using namespace slate;

namespace {

// A zone with summer time, as a rule rather than a zone file: 2026-03-08
// 07:00:00 UTC turns 02:00 EST into 03:00 EDT, 2026-11-01 06:00:00 UTC turns
// 02:00 EDT back into 01:00 EST.
class InZone {
public:
    explicit InZone(const char *zone) : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~InZone()
    {
        if (had_)
            qputenv("TZ", before_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray before_;
    bool had_;
};

constexpr qint64 kSpringForward = 1772953200000; // 2026-03-08 07:00:00 UTC
constexpr qint64 kFallBack = 1793512800000;      // 2026-11-01 06:00:00 UTC

} // namespace

TEST(LocalTimeClock, EveryReadIsTheLocalTimeAcrossOffsetChanges)
{
    const InZone zone("EST5EDT,M3.2.0,M11.1.0");
    // In order, within a second, across a change and back out of order: the
    // offset of each read's own second.
    const qint64 reads[] = {kSpringForward - 1500, kSpringForward - 600, kSpringForward - 1, kSpringForward,
                            kSpringForward + 999, kSpringForward - 300, kFallBack - 1, kFallBack, kFallBack + 1,
                            kFallBack - 1000, -1, -1001, 0};
    LocalTimeClock clock;
    for (const qint64 ms : reads) {
        SCOPED_TRACE(ms);
        const QDateTime expected = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
        const QDateTime read = clock.At(ms);
        EXPECT_EQ(read.toMSecsSinceEpoch(), ms);
        EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc());
        EXPECT_EQ(read.date(), expected.date());
        EXPECT_EQ(read.time(), expected.time());
    }
    EXPECT_EQ(clock.At(kSpringForward - 1).time(), QTime(1, 59, 59, 999));
    EXPECT_EQ(clock.At(kSpringForward).time(), QTime(3, 0));
    EXPECT_EQ(clock.At(kFallBack).time(), QTime(1, 0));
}
