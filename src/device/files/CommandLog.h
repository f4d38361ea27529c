#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace slate {

// A UTF-16LE text file that lines are appended to, each ended by CR LF and
// flushed at once. A new file gets the byte-order mark; an existing one does not.
class Log {
public:
    explicit Log(const QString &path);
    virtual ~Log() = default;
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    bool isOpen() const { return file_.isOpen(); }
    virtual void Write(const QString &line);

private:
    QFile file_;
};

// The daily command log: "<program folder>/command_log/<yyyy-MM-dd><name>.txt".
// Safe to call from any thread; each entry is one whole line.
class QuarnLog {
public:
    enum Direction { Received = 0, Sent = 1 };
    using Clock = std::function<QDateTime()>;

    // folder empty: the program folder's "command_log/".
    explicit QuarnLog(const QString &name, QString folder = {}, Clock clock = {});
    virtual ~QuarnLog();

    virtual void LogFrame(const QString &hexText, int direction);
    virtual void LogText(const QString &text);

    QString folder() const { return folder_; }
    QString currentPath() const;

private:
    void writeLine(const QString &body);
    QString pathFor(const QDate &day) const;

    mutable std::mutex m_lock;
    QDate day_;
    std::unique_ptr<Log> log_;
    QString name_;
    QString folder_;
    Clock clock_;
};

// The process-wide log; writers do nothing while it is null. It is set by the
// main window's start-up and cleared last at shutdown.
extern std::atomic<QuarnLog *> g_pCmdLog;

// "  %02X" for each byte; camera credentials inside a camera-account frame are
// blanked so no user name or password reaches the log.
QString FormatHexDump(std::span<const std::uint8_t> data);
void LogHexDump(const std::uint8_t *data, int length, int direction);
void LogCommandText(const QString &text);

} // namespace slate
