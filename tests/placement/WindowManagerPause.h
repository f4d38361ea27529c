#pragma once

// Holds the window manager the test runs under (scripts/under-wm starts it
// and the test below it) still: what the program asks of it meanwhile waits,
// unanswered, as behind a window manager busy elsewhere. Resumed at the
// latest when the pause goes.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>

#include <sched.h>
#include <sys/types.h>
#include <unistd.h>

namespace slate::test {

class WindowManagerPause {
public:
    // The nearest process above this one of that name; 0 when none.
    static pid_t AncestorNamed(const QByteArray &name)
    {
        pid_t pid = getppid();
        for (int depth = 0; pid > 1 && depth < 16; ++depth) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                return pid;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return 0;
            // "pid (comm) state ppid ...": the name may hold blanks and brackets.
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            pid = fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
        }
        return 0;
    }

    WindowManagerPause() : m_manager(AncestorNamed("openbox")) {}
    ~WindowManagerPause() { Resume(); }
    WindowManagerPause(const WindowManagerPause &) = delete;
    WindowManagerPause &operator=(const WindowManagerPause &) = delete;

    bool Found() const { return m_manager > 0; }
    // Returns once the manager has stopped (the signal takes effect a moment after it is sent).
    bool Hold()
    {
        m_held = m_manager > 0 && kill(m_manager, SIGSTOP) == 0;
        for (char state = State(); m_held && state != 'T' && state != 't'; state = State()) {
            if (state == 0)
                m_held = false; // gone
            else
                sched_yield();
        }
        return m_held;
    }
    void Resume()
    {
        if (m_held)
            kill(m_manager, SIGCONT);
        m_held = false;
    }

private:
    char State() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_manager));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        const qsizetype at = line.lastIndexOf(')') + 2;
        return at < line.size() ? line[at] : 0;
    }

    pid_t m_manager;
    bool m_held = false;
};

} // namespace slate::test
