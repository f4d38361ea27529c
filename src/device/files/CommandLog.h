#pragma once

#include "device/files/LocalTimeClock.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>

namespace slate {

// A UTF-16LE text file that lines are appended to, each ended by CR LF and
// flushed at once. A new file gets the byte-order mark; an existing one does
// not. A new file is created readable by its owner only; a symbolic link or
// anything but a plain file in its place is not opened.
class Log {
public:
    explicit Log(const QString &path);
    virtual ~Log() = default;
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    bool isOpen() const { return file_.isOpen(); }
    virtual void Write(const QString &line);
    // Bytes in the file, the mark and every line written included.
    qint64 size() const { return size_; }

private:
    QFile file_;
    qint64 size_ = 0;
};

struct CommandLogLimits {
    qint64 dayBytes = 64 * 1024 * 1024;
    qint64 repeatIntervalMs = 10'000;
};

// The daily command log: "<program folder>/command_log/<yyyy-MM-dd><name>.txt".
// Safe to call from any thread; each entry is one whole line.
// Much of what it logs comes from outside, so it is bounded twice: an error
// of one kind is written once per interval and then counted, and a day's file
// stops growing at a size limit, which one last line reports.
class QuarnLog {
public:
    enum Direction { Received = 0, Sent = 1 };
    using Clock = std::function<QDateTime()>;

    using Limits = CommandLogLimits;

    // folder empty: the program folder's "command_log/".
    explicit QuarnLog(const QString &name, QString folder = {}, Clock clock = {}, Limits limits = {});
    virtual ~QuarnLog();

    virtual void LogFrame(const QString &hexText, int direction);
    // A line break that ends the text is not written: every entry is one line.
    virtual void LogText(const QString &text);
    // An error that outside input can repeat at will: the text (and the bytes
    // as received, when given) is written when no error of this kind was
    // written within the interval; otherwise it is only counted, and the count
    // is written with the next one that is, or when the log closes.
    virtual void LogError(const QString &kind, const QString &text, std::span<const std::uint8_t> received = {});

    QString folder() const { return folder_; }
    QString currentPath() const;

private:
    struct Repeats {
        qint64 windowStartMs = 0;
        qint64 suppressed = 0;
    };

    QDateTime nowLocked();
    void writeLine(const QString &body);
    void writeLineLocked(const QDateTime &now, const QString &body);
    void flushRepeatsLocked(const QDateTime &now);
    void tightenFolder() const;
    QString pathFor(const QDate &day) const;

    mutable std::mutex m_lock;
    QDate day_;
    std::unique_ptr<Log> log_;
    bool full_ = false; // today's size limit was reached and reported
    std::map<QString, Repeats> repeats_;
    QString name_;
    QString folder_;
    LocalTimeClock localTime_; // the clock unless one is given
    Clock clock_;
    Limits limits_;
};

// The process-wide log; writers do nothing while it is null. It is set by the
// main window's start-up and cleared last at shutdown.
extern std::atomic<QuarnLog *> g_pCmdLog;

// "  %02X" for each byte; camera credentials inside a camera-account frame are
// blanked so no user name or password reaches the log.
QString FormatHexDump(std::span<const std::uint8_t> data);
void LogHexDump(const std::uint8_t *data, int length, int direction);
void LogCommandText(const QString &text);
// QuarnLog::LogError on the process-wide log; `received` are dumped as received.
void LogCommandError(const QString &kind, const QString &text, std::span<const std::uint8_t> received = {});
inline void LogCommandError(const QString &text) { LogCommandError(text, text); }

} // namespace slate
