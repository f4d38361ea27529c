/*
 * Writes the daily command log. QuarnLog keeps one file per day, named from its folder, the date
 * and its name, and opened through Log as UTF-16 little-endian text with a byte order mark. It
 * adds no more lines once the day's byte limit is reached. Errors of one kind get through once per
 * repeat interval and the rest are counted; the count is written with the next one that gets
 * through or at destruction. The free functions reach the log through the atomic g_pCmdLog and do
 * nothing while it is null, and hex dumps mask the credential bytes of camera account frames.
 */
#include "device/files/CommandLog.h"

#include "device/files/PathText.h"
#include "device/protocol/CommandIds.h"
#include "platform/FileAccount.h"

#include <QDir>
#include <QSysInfo>
#include <QtEndian>

#include <cerrno>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slate {

// The destructor clears it only while it still points at that log, leaving a newer one in place.
std::atomic<QuarnLog *> g_pCmdLog{nullptr};

namespace {

// Frame bytes 10..37 hold the camera's user name and password.
constexpr std::size_t kCredentialsFirst = 10;
constexpr std::size_t kCredentialsLast = 37;

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// "yyyy.MM.dd  HH:mm:ss" and a tab, written out by hand: the stamp of every
// line, and a format string is parsed again at each use.
QString Stamp(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    // Years outside four digits would not fit the fixed template, so Qt's formatter is used.
    if (date.year() < 1000 || date.year() > 9999)
        return now.toString(QStringLiteral("yyyy.MM.dd  HH:mm:ss")) + QLatin1Char('\t');
    char16_t text[] = u"0000.00.00  00:00:00\t";
    // Writes digits from the right: month 7 with two digits puts 0 at index 5 and 7 at index 6.
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(12, time.hour(), 2);
    put(15, time.minute(), 2);
    put(18, time.second(), 2);
    return QString::fromUtf16(text, qsizetype(std::size(text)) - 1);
}

} // namespace

namespace {

// Opens the log file without following a link: a new file is made 0600 in
// one step; an existing one is taken only when it is a plain file. -1 when
// neither.
int OpenLogFile(const QString &path, bool &created)
{
    created = false;
    if (!platform::MayWriteInFolder(QFileInfo(path).absolutePath()))
        return -1;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO planted in its place must not hang the writer.
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // With O_CREAT and O_EXCL, creation is atomic, and an existing name, a link included, fails
    // with EEXIST rather than being followed.
    int fd = ::open(native.constData(), kFlags | O_CREAT | O_EXCL, 0600);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = ::open(native.constData(), kFlags);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

Log::Log(const QString &path) : file_(path)
{
    bool created = false;
    const int fd = OpenLogFile(path, created);
    // Unbuffered: each line goes to the file at once, without a copy into a buffer first.
    if (fd < 0
        || !file_.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
        // QFile did not take the descriptor, so it is closed here; once open, AutoCloseHandle
        // hands closing to the QFile.
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Starts from the existing length, so lines already in today's file count toward the day's
    // limit.
    size_ = file_.size();
    if (created) {
        // FF FE is the UTF-16 little-endian byte order mark, written only to a new file so
        // appending does not repeat it.
        static const char bom[] = {char(0xFF), char(0xFE)};
        size_ += file_.write(bom, sizeof bom);
        file_.flush();
    }
}

void Log::Write(const QString &line)
{
    if (!file_.isOpen())
        return;
    QString whole;
    whole.reserve(line.size() + 2);
    whole += line;
    whole += QLatin1String("\r\n");
    // Lines are kept little-endian to match the mark; a big-endian host swaps the characters in
    // place first.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
        qToLittleEndian<char16_t>(whole.utf16(), whole.size(), whole.data());
    const qint64 written = file_.write(reinterpret_cast<const char *>(whole.constData()), whole.size() * 2);
    if (written > 0)
        size_ += written;
}

QuarnLog::QuarnLog(const QString &name, QString folder, Clock clock, Limits limits)
    : name_(name), folder_(std::move(folder)), clock_(std::move(clock)), limits_(limits)
{
    if (folder_.isEmpty())
        folder_ = GetExePath() + QStringLiteral("command_log/");
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
    tightenFolder();
}

QuarnLog::~QuarnLog()
{
    QuarnLog *self = this;
    g_pCmdLog.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(m_lock);
    flushRepeatsLocked(nowLocked());
}

QDateTime QuarnLog::nowLocked()
{
    return clock_ ? clock_() : localTime_.Now();
}

// Made when missing, and kept private whether it was made now or found.
void QuarnLog::tightenFolder() const
{
    if (!platform::MakeFolders(folder_) || !platform::MayWriteInFolder(folder_))
        return;
    QFile::setPermissions(folder_, kPrivateFolder);
}

QString QuarnLog::pathFor(const QDate &day) const
{
    // The folder, the date as yyyy-MM-dd, the name, then .txt.
    return folder_ + day.toString(QStringLiteral("yyyy-MM-dd")) + name_ + QStringLiteral(".txt");
}

QString QuarnLog::currentPath() const
{
    std::lock_guard lock(m_lock);
    return day_.isValid() ? pathFor(day_) : QString();
}

void QuarnLog::writeLine(const QString &body)
{
    std::lock_guard lock(m_lock);
    writeLineLocked(nowLocked(), body);
}

void QuarnLog::writeLineLocked(const QDateTime &now, const QString &body)
{
    // A file is opened at the first line and at each change of date, which also clears the day's
    // full flag.
    if (!log_ || now.date() != day_) {
        log_.reset();
        day_ = now.date();
        full_ = false;
        // A folder removed while running (or never made) is tried again here.
        tightenFolder();
        log_ = std::make_unique<Log>(pathFor(day_));
    }
    if (!log_->isOpen() || full_)
        return;
    const QString stamp = Stamp(now);
    // UTF-16: two bytes a character, and CR LF.
    const qint64 lineBytes = 2 * (qint64(stamp.size()) + body.size() + 2);
    // The line that would pass the limit is replaced by one notice; full_ then drops every line
    // until the date changes.
    if (log_->size() + lineBytes > limits_.dayBytes) {
        full_ = true;
        log_->Write(stamp + QStringLiteral("Log size limit of %1 bytes reached: no more entries today")
                                .arg(limits_.dayBytes));
        return;
    }
    log_->Write(stamp + body);
}

void QuarnLog::flushRepeatsLocked(const QDateTime &now)
{
    for (auto &[kind, repeats] : repeats_) {
        if (repeats.suppressed == 0)
            continue;
        writeLineLocked(now, QStringLiteral("%1: %2 more not logged").arg(kind).arg(repeats.suppressed));
        repeats.suppressed = 0;
    }
}

void QuarnLog::LogError(const QString &kind, const QString &text, std::span<const std::uint8_t> received)
{
    std::lock_guard lock(m_lock);
    const QDateTime now = nowLocked();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    auto it = repeats_.find(kind);
    // With a 1000 ms interval, errors of one kind at 0, 400 and 1200 ms write the first and third,
    // the third preceded by a count of 1. A clock that went back before the window's start ends
    // the window.
    if (it != repeats_.end() && nowMs - it->second.windowStartMs < limits_.repeatIntervalMs &&
        nowMs >= it->second.windowStartMs) {
        ++it->second.suppressed;
        return;
    }
    if (it == repeats_.end())
        it = repeats_.emplace(kind, Repeats{}).first;
    if (it->second.suppressed > 0)
        writeLineLocked(now, QStringLiteral("%1: %2 more not logged").arg(kind).arg(it->second.suppressed));
    it->second = Repeats{nowMs, 0};
    writeLineLocked(now, text);
    if (!received.empty())
        writeLineLocked(now, QStringLiteral("RecvData:") + FormatHexDump(received));
}

void QuarnLog::LogText(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r')))
        --end;
    writeLine(text.first(end));
}

void QuarnLog::LogFrame(const QString &hexText, int direction)
{
    writeLine((direction == Sent ? QStringLiteral("SendCommand:") : QStringLiteral("RecvData:")) + hexText);
}

QString FormatHexDump(std::span<const std::uint8_t> data)
{
    std::vector<bool> hidden(data.size(), false);
    // Looks at every offset for bytes ED CB whose little-endian 16-bit value at offsets 4 and 5 is
    // CMD_CAMERA_ACCOUNT; the loop bound keeps both bytes in range.
    for (std::size_t i = 0; i + 5 < data.size(); ++i) {
        if (data[i] == 0xED && data[i + 1] == 0xCB && (data[i + 4] | (data[i + 5] << 8)) == CMD_CAMERA_ACCOUNT) {
            // Bytes 10 to 37 from that offset are masked, stopping at the end of the data.
            for (std::size_t k = i + kCredentialsFirst; k <= i + kCredentialsLast && k < data.size(); ++k)
                hidden[k] = true;
        }
    }
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(int(data.size() * 4));
    for (std::size_t i = 0; i < data.size(); ++i) {
        text += QLatin1String("  ");
        if (hidden[i]) {
            text += QLatin1String("**");
        } else {
            text += QLatin1Char(digits[data[i] >> 4]);
            text += QLatin1Char(digits[data[i] & 0x0F]);
        }
    }
    return text;
}

void LogHexDump(const std::uint8_t *data, int length, int direction)
{
    QuarnLog *log = g_pCmdLog.load();
    // Null data or a length of zero or less writes nothing.
    if (!log || !data || length <= 0)
        return;
    log->LogFrame(FormatHexDump({data, std::size_t(length)}), direction);
}

void LogCommandText(const QString &text)
{
    if (QuarnLog *log = g_pCmdLog.load())
        log->LogText(text);
}

void LogCommandError(const QString &kind, const QString &text, std::span<const std::uint8_t> received)
{
    if (QuarnLog *log = g_pCmdLog.load())
        log->LogError(kind, text, received);
}

} // namespace slate
