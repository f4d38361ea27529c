#include "device/files/CommandLog.h"

#include "device/files/PathText.h"
#include "device/protocol/CommandIds.h"

#include <QDir>
#include <QStringEncoder>

namespace slate {

std::atomic<QuarnLog *> g_pCmdLog{nullptr};

namespace {

// Frame bytes 10..37 hold the camera's user name and password.
constexpr std::size_t kCredentialsFirst = 10;
constexpr std::size_t kCredentialsLast = 37;

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

} // namespace

Log::Log(const QString &path) : file_(path)
{
    const bool existed = file_.exists();
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (!existed) {
        file_.setPermissions(kPrivateFile);
        static const char bom[] = {char(0xFF), char(0xFE)};
        file_.write(bom, sizeof bom);
        file_.flush();
    }
}

void Log::Write(const QString &line)
{
    if (!file_.isOpen())
        return;
    file_.write(utf16le(line + QStringLiteral("\r\n")));
    file_.flush();
}

QuarnLog::QuarnLog(const QString &name, QString folder, Clock clock)
    : name_(name), folder_(std::move(folder)), clock_(std::move(clock))
{
    if (folder_.isEmpty())
        folder_ = GetExePath() + QStringLiteral("command_log/");
    if (!folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
    if (!clock_)
        clock_ = [] { return QDateTime::currentDateTime(); };
    QDir dir;
    if (!dir.exists(folder_) && dir.mkpath(folder_))
        QFile::setPermissions(folder_, kPrivateFolder);
}

QuarnLog::~QuarnLog()
{
    QuarnLog *self = this;
    g_pCmdLog.compare_exchange_strong(self, nullptr);
}

QString QuarnLog::pathFor(const QDate &day) const
{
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
    const QDateTime now = clock_();
    if (!log_ || now.date() != day_) {
        log_.reset();
        day_ = now.date();
        // A folder removed while running (or never made) is tried again here.
        QDir dir;
        if (!dir.exists(folder_) && dir.mkpath(folder_))
            QFile::setPermissions(folder_, kPrivateFolder);
        log_ = std::make_unique<Log>(pathFor(day_));
    }
    if (!log_->isOpen())
        return;
    log_->Write(now.toString(QStringLiteral("yyyy.MM.dd  HH:mm:ss")) + QLatin1Char('\t') + body);
}

void QuarnLog::LogText(const QString &text)
{
    writeLine(text);
}

void QuarnLog::LogFrame(const QString &hexText, int direction)
{
    writeLine((direction == Sent ? QStringLiteral("SendCommand:") : QStringLiteral("RecvData:")) + hexText);
}

QString FormatHexDump(std::span<const std::uint8_t> data)
{
    std::vector<bool> hidden(data.size(), false);
    for (std::size_t i = 0; i + 5 < data.size(); ++i) {
        if (data[i] == 0xED && data[i + 1] == 0xCB && (data[i + 4] | (data[i + 5] << 8)) == CMD_CAMERA_ACCOUNT) {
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
    if (!log || !data || length <= 0)
        return;
    log->LogFrame(FormatHexDump({data, std::size_t(length)}), direction);
}

void LogCommandText(const QString &text)
{
    if (QuarnLog *log = g_pCmdLog.load())
        log->LogText(text);
}

} // namespace slate
