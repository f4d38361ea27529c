#pragma once

// What the window programs of the idle and start-up figures share: the
// process's own CPU time and context switches (all threads, ended ones too),
// and the run's timeline: print "shown" with the resident memory, the
// window's size and the window thread's CPU time once every window the operator sees at start-up has painted
// for the first time, then after a settling pause measure an idle stretch
// and print it.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace slate::bench {

struct Usage {
    double cpuMs = 0;
    long switches = 0;
    long wakes = 0; // the voluntary switches: sleeps ended, which a busy machine does not add to
};

inline Usage UsageNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_nvcsw + u.ru_nivcsw, u.ru_nvcsw};
}

// A memory figure of the process in kB: "VmRSS" resident now, "VmHWM" its peak.
inline long MemoryKb(const char *field = "VmRSS")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The calling thread's CPU time in µs, from the scheduler's own count (ns;
// getrusage counts in ticks).
inline long ThreadCpuUs()
{
    QFile sched(QStringLiteral("/proc/thread-self/schedstat"));
    if (!sched.open(QIODevice::ReadOnly))
        return 0;
    return sched.readAll().split(' ').value(0).toLong() / 1000;
}

// Calls `painted` once, on the event loop turn after the last of `windows`
// has painted for the first time (on xcb the first expose, not the show). A
// window may still be hidden when this is made: its paint is waited for all
// the same.
class FirstPaint : public QObject {
public:
    FirstPaint(const std::vector<QWidget *> &windows, std::function<void()> painted)
        : m_waiting(windows.size()), m_painted(std::move(painted))
    {
        for (QWidget *window : windows)
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (--m_waiting == 0 && m_painted)
                QTimer::singleShot(0, std::exchange(m_painted, {}));
        }
        return false;
    }

private:
    std::size_t m_waiting;
    std::function<void()> m_painted;
};

struct RunOptions {
    int settleMs = 3000;
    int idleSeconds = 0; // 0: exit once shown
};

inline RunOptions ParseRunOptions(int argc, char **argv)
{
    RunOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--idle-seconds"))
            options.idleSeconds = std::atoi(argv[++i]);
        else if (arg == QLatin1String("--settle-ms"))
            options.settleMs = std::atoi(argv[++i]);
    }
    return options;
}

// Call right after the window's show(); afterShown runs once the window and
// `alsoDrawn` (the windows shown with it or after it, unasked) have painted
// (before the settling pause).
inline void ScheduleRun(QWidget &window, const RunOptions &options, std::function<void()> afterShown = {},
                        std::vector<QWidget *> alsoDrawn = {})
{
    alsoDrawn.insert(alsoDrawn.begin(), &window);
    new FirstPaint(alsoDrawn, [options, afterShown, shown = &window] {
        const QSize size = shown->size();
        // The window thread's CPU time too: a start-up slower than its CPU time waited.
        std::printf("shown rss_kb=%ld peak_kb=%ld size=%dx%d thread_cpu_us=%ld\n", MemoryKb("VmRSS"), MemoryKb("VmHWM"),
                    size.width(), size.height(), ThreadCpuUs());
        std::fflush(stdout);
        if (afterShown)
            afterShown();
        if (options.idleSeconds <= 0) {
            std::_Exit(0);
        }
        QTimer::singleShot(options.settleMs, [options] {
            // Told, so that a figure of another process (the X server's) takes the same stretch.
            std::printf("idle-start\n");
            std::fflush(stdout);
            const Usage start = UsageNow();
            QTimer::singleShot(options.idleSeconds * 1000, [options, start] {
                const Usage end = UsageNow();
                std::printf("idle seconds=%d cpu_ms=%.1f switches=%ld wakes=%ld\n", options.idleSeconds,
                            end.cpuMs - start.cpuMs, end.switches - start.switches, end.wakes - start.wakes);
                std::fflush(stdout);
                // No orderly close: it may ask for a login.
                std::_Exit(0);
            });
        });
    });
}

} // namespace slate::bench
