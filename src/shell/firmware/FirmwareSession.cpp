/*
 * Runs the firmware exchange with one board over a TimedTcpClient. Run connects, sends a start
 * frame, streams the package in pieces while hashing them, sends an end frame, then waits for a
 * result frame that ReceiveFirmwareReply cuts out of the received bytes. Input and display boards
 * differ in five ways: when the file is opened, what the start frame announces, the pause before
 * the end frame, the end frame's byte order, and what is sent after the result.
 * QueryFirmwareVersion uses the same reply reader for a one-frame request. Each client call checks
 * the shared stop flag, so a raised flag turns most failures into Stopped.
 */
#include "shell/firmware/FirmwareSession.h"

#include "device/files/CommandLog.h"
#include "shell/firmware/TimedTcpClient.h"

#include <QFile>

#include <cmath>

namespace slate {

namespace {

using Clock = std::chrono::steady_clock;
// At most this many bytes per Receive; one call can bring more than a frame, and the surplus stays
// in pending for the next attempt.
constexpr std::size_t kReceiveLimit = 256;

QString KindText(BoardKind kind)
{
    return kind == BoardKind::Input ? QStringLiteral("input board") : QStringLiteral("display board");
}

// The text used in every log line about a board; the PortId is printed in hex padded to four
// digits, so 0x12 shows as "(port 0x0012)".
QString TargetText(const FirmwareTarget &target)
{
    return QStringLiteral("%1 %2:%3 (port 0x%4)")
        .arg(KindText(target.kind), QString::fromStdString(target.address.to_string()))
        .arg(target.tcpPort)
        .arg(target.port, 4, 16, QLatin1Char('0'));
}

} // namespace

// Worked: 1024 of 4096 gives 25 - 1 = 24; 0 sent gives -1; a size of 0 returns 0 before any
// division.
int FirmwareProgressPercent(std::uint64_t sent, std::uint64_t size)
{
    if (size == 0)
        return 0;
    return int(std::trunc(double(sent) / double(size) * 100.0 - 1.0));
}

std::optional<FirmwareFrame::Reply> ReceiveFirmwareReply(TimedTcpClient &tcp, std::vector<std::uint8_t> &pending,
                                                         std::uint8_t code, int receives,
                                                         std::chrono::milliseconds receiveTimeout)
{
    // Each attempt is one receive window with its own deadline, so with the default seven result
    // receives of 1000 ms the wait lasts up to about seven seconds; any error other than a
    // time-out ends the whole wait at once.
    std::vector<std::uint8_t> got;
    for (int attempt = 0; attempt < receives; ++attempt) {
        const auto deadline = Clock::now() + receiveTimeout;
        while (pending.size() < FirmwareFrame::kSize) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                break;
            const std::error_code ec = tcp.Receive(got, kReceiveLimit, left);
            // A timed-out receive only ends this window; the check below decides what happens to
            // the bytes gathered so far.
            if (ec == asio::error::timed_out)
                break;
            if (ec)
                return std::nullopt; // hung up or stopped: nothing more will come
            pending.insert(pending.end(), got.begin(), got.end());
        }
        if (pending.size() < FirmwareFrame::kSize) {
            pending.clear();
            continue;
        }
        // Only the first whole frame is cut; bytes after it stay in pending, and the next attempt
        // parses them before it waits on the socket.
        const std::vector<std::uint8_t> frame(pending.begin(), pending.begin() + FirmwareFrame::kSize);
        pending.erase(pending.begin(), pending.begin() + FirmwareFrame::kSize);
        // A whole frame that does not parse as `code` is dropped and the next attempt begins.
        if (auto reply = FirmwareFrame::Parse(frame, code))
            return reply;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- upload

FirmwareUpload::FirmwareUpload(FirmwareTarget target, QString packagePath, PackageDigest confirmed,
                               FirmwareTiming timing, const std::atomic<bool> &stop)
    : m_target(target), m_path(std::move(packagePath)), m_confirmed(confirmed), m_timing(timing), m_stop(stop)
{
}

QString FirmwareUpload::Describe() const
{
    return TargetText(m_target);
}

// True when the whole frame went out within the send time-out.
bool FirmwareUpload::SendFrame(TimedTcpClient &tcp, std::uint8_t code, std::uint32_t value,
                               FirmwareFrame::ByteOrder order)
{
    const FirmwareFrame::Bytes frame = FirmwareFrame::Make(code, value, order);
    return !tcp.Send(frame, m_timing.sendTimeout);
}

bool FirmwareUpload::AwaitSent(TimedTcpClient &tcp)
{
    if (const std::error_code ec = tcp.AwaitSent(m_timing.sendTimeout)) {
        LogCommandText(QStringLiteral("Firmware: %1 did not take what was sent: %2")
                           .arg(Describe(), QString::fromStdString(ec.message())));
        return false;
    }
    return true;
}

// The outcome names the first step that failed; after a failed send, the stop flag decides between
// Stopped and SendFailed, since a raised flag is what aborts the client's calls.
FirmwareOutcome FirmwareUpload::Run(const std::function<void(int)> &progress)
{
    const bool input = m_target.kind == BoardKind::Input;
    TimedTcpClient tcp(m_stop);
    if (const std::error_code ec = tcp.Connect(m_target.address, m_target.tcpPort, m_timing.connectTimeout)) {
        LogCommandText(QStringLiteral("Firmware: cannot connect to %1: %2")
                           .arg(Describe(), QString::fromStdString(ec.message())));
        return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::ConnectFailed;
    }
    // An input board's package is opened before the start frame, which
    // carries its length; a display board's only after a start frame of 0.
    QFile file(m_path);
    auto open = [&] {
        if (file.open(QIODevice::ReadOnly))
            return true;
        LogCommandText(QStringLiteral("Firmware: cannot open %1").arg(m_path));
        return false;
    };
    if (input && !open())
        return FirmwareOutcome::OpenFailed;
    const std::uint32_t announced = input ? std::uint32_t(m_confirmed.size) : 0;
    // On failure a Close frame is still tried and its result ignored, so the outcome reflects the
    // start frame.
    if (!SendFrame(tcp, FirmwareCode::Start, announced)) {
        SendFrame(tcp, FirmwareCode::Close);
        return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::SendFailed;
    }
    // The pauses lie on the wire: each counts from when the bytes before it have left.
    if (!AwaitSent(tcp) || !tcp.Pause(m_timing.afterStart))
        return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::SendFailed;
    if (!input && !open())
        return FirmwareOutcome::OpenFailed;

    // Counts bytes Stream put into the socket; it becomes the end frame's value, and equals the
    // confirmed size whenever Stream succeeds.
    std::uint64_t sent = 0;
    const FirmwareOutcome streamed = Stream(tcp, file, progress, sent);
    file.close();
    if (streamed != FirmwareOutcome::Succeeded)
        return streamed;

    // By default an input board gets 500 ms here and a display board 50 ms.
    if (!AwaitSent(tcp) || !tcp.Pause(input ? m_timing.beforeEndInput : m_timing.beforeEndDisplay))
        return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::SendFailed;
    // Only the end frame's value switches order: little-endian for input boards, big-endian for
    // display boards; other frames use the default little order.
    const auto order = input ? FirmwareFrame::ByteOrder::Little : FirmwareFrame::ByteOrder::Big;
    // A result counts only when it answers the end frame: whatever the board
    // said before (a board that says "success" from the start) is dropped.
    tcp.DiscardReceived();
    if (!SendFrame(tcp, FirmwareCode::End, std::uint32_t(sent), order)) {
        SendFrame(tcp, FirmwareCode::Close);
        return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::SendFailed;
    }
    return AwaitResult(tcp);
}

FirmwareOutcome FirmwareUpload::Stream(TimedTcpClient &tcp, QFile &file, const std::function<void(int)> &progress,
                                       std::uint64_t &sent)
{
    const bool input = m_target.kind == BoardKind::Input;
    // Each piece is read, sent, then hashed, so the hash covers exactly what went into the socket;
    // shown starts far below any percentage so the first piece always reports.
    Sha256 hash;
    std::array<char, kFirmwarePiece> piece{};
    int shown = -1000;
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n == 0)
            break;
        // Checked before sending, so a file that grew never sends a byte past the confirmed size.
        if (n < 0 || sent + std::uint64_t(n) > m_confirmed.size) {
            // Unreadable, or longer than what the operator confirmed.
            LogCommandText(QStringLiteral("Firmware: %1 changed or became unreadable during the upload to %2")
                               .arg(m_path, Describe()));
            SendFrame(tcp, FirmwareCode::Close);
            return FirmwareOutcome::PackageChanged;
        }
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(piece.data());
        // After a failed piece, a display board gets a Close frame; an input board gets none.
        if (tcp.Send(std::span(bytes, std::size_t(n)), m_timing.sendTimeout)) {
            if (!input)
                SendFrame(tcp, FirmwareCode::Close);
            return tcp.Stopped() ? FirmwareOutcome::Stopped : FirmwareOutcome::SendFailed;
        }
        hash.Add(bytes, std::size_t(n));
        sent += std::uint64_t(n);
        // Reported only on change: with a 409600-byte package each 2048-byte piece adds 0.5
        // percent, so every second piece moves the number.
        const int percent = FirmwareProgressPercent(sent, m_confirmed.size);
        if (percent != shown && progress)
            progress(percent);
        shown = percent;
    }
    // A file that shrank ends short of the size; one of the same size with other bytes fails the
    // hash; either way Close is sent.
    if (sent != m_confirmed.size || hash.Finish() != m_confirmed.sha256) {
        LogCommandText(QStringLiteral("Firmware: %1 is not the confirmed package any more; %2 not finished")
                           .arg(m_path, Describe()));
        SendFrame(tcp, FirmwareCode::Close);
        return FirmwareOutcome::PackageChanged;
    }
    return FirmwareOutcome::Succeeded;
}

FirmwareOutcome FirmwareUpload::AwaitResult(TimedTcpClient &tcp)
{
    std::vector<std::uint8_t> pending;
    const auto reply =
        ReceiveFirmwareReply(tcp, pending, FirmwareCode::Result, m_timing.resultReceives, m_timing.receiveTimeout);
    // Checked first, so an empty reply caused by the stop flag is reported as Stopped and no Close
    // is sent.
    if (tcp.Stopped())
        return FirmwareOutcome::Stopped;
    if (!reply) {
        SendFrame(tcp, FirmwareCode::Close);
        LogCommandText(QStringLiteral("Firmware: no result from %1").arg(Describe()));
        return FirmwareOutcome::NoReply;
    }
    // Byte 7 of the result frame equal to 1 is success; any other value counts as failure.
    const bool ok = reply->value7 == 1;
    // An input board gets Confirm only on success and nothing after a failure; a display board
    // always gets Close.
    if (m_target.kind == BoardKind::Input) {
        if (ok)
            SendFrame(tcp, FirmwareCode::Confirm);
    } else {
        SendFrame(tcp, FirmwareCode::Close);
    }
    LogCommandText(QStringLiteral("Firmware: %1 reports %2").arg(Describe(), ok ? "success" : "failure"));
    return ok ? FirmwareOutcome::Succeeded : FirmwareOutcome::BoardRefused;
}

// ---------------------------------------------------------------- version

std::optional<QString> QueryFirmwareVersion(const FirmwareTarget &target, const FirmwareTiming &timing,
                                            const std::atomic<bool> &stop)
{
    // A failure before the request went out returns nothing without a Close; once it went out,
    // Close is sent whatever the reply, and its result is ignored.
    TimedTcpClient tcp(stop);
    if (tcp.Connect(target.address, target.tcpPort, timing.connectTimeout))
        return std::nullopt;
    const FirmwareFrame::Bytes request = FirmwareFrame::Make(FirmwareCode::GetVersion);
    if (tcp.Send(request, timing.sendTimeout))
        return std::nullopt;
    // Input boards answer with Version, display boards with VersionDisplay; a frame with the other
    // code is dropped by the reader.
    const std::uint8_t code =
        target.kind == BoardKind::Input ? FirmwareCode::Version : FirmwareCode::VersionDisplay;
    std::vector<std::uint8_t> pending;
    const auto reply = ReceiveFirmwareReply(tcp, pending, code, timing.versionReceives, timing.receiveTimeout);
    const FirmwareFrame::Bytes close = FirmwareFrame::Make(FirmwareCode::Close);
    tcp.Send(close, timing.sendTimeout);
    if (!reply)
        return std::nullopt;
    // Both bytes print in lower-case hex without padding: values 1 and 42 give "1.2a".
    return QStringLiteral("%1.%2").arg(reply->value7, 0, 16).arg(reply->value8, 0, 16);
}

} // namespace slate
