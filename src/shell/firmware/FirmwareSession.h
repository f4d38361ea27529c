#pragma once

#include "device/tables/PortId.h"
#include "shell/firmware/BoardKind.h"
#include "shell/firmware/FirmwareFrame.h"
#include "shell/firmware/FirmwarePackage.h"

#include <QString>

#include <asio/ip/address_v4.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFile;

namespace slate {

class TimedTcpClient;

// The waits of a board exchange; tests shorten them.
struct FirmwareTiming {
    using ms = std::chrono::milliseconds;
    ms connectTimeout{3000};
    ms sendTimeout{10000};   // one send of a frame or piece
    ms receiveTimeout{1000}; // one receive
    int resultReceives = 7;  // receives for the result after the end frame
    int versionReceives = 6;
    ms afterStart{50};
    ms beforeEndInput{500};
    ms beforeEndDisplay{50};
};

// One board to reach: which list row it is (kind and PortId) and where.
struct FirmwareTarget {
    BoardKind kind = BoardKind::Input;
    PortId port = kNoPort;
    asio::ip::address_v4 address;
    std::uint16_t tcpPort = kInputBoardPort;
};

enum class FirmwareOutcome {
    Succeeded,
    ConnectFailed,
    OpenFailed,     // the package could not be opened
    SendFailed,
    PackageChanged, // the bytes sent are not the confirmed package
    BoardRefused,   // the result reply said failure
    NoReply,        // no result within the receives
    Stopped,        // the program is ending
};

// Pieces of the package go in sends of at most this many bytes.
inline constexpr std::size_t kFirmwarePiece = 2048;

// The progress shown after a piece: sent / size x 100 - 1 in double
// precision, cut toward zero (so a finished package shows 99).
int FirmwareProgressPercent(std::uint64_t sent, std::uint64_t size);

// One upload of a package to one board, run on its own thread. progress is
// called on that thread each time the percentage changes.
class FirmwareUpload {
public:
    FirmwareUpload(FirmwareTarget target, QString packagePath, PackageDigest confirmed, FirmwareTiming timing,
                   const std::atomic<bool> &stop);
    FirmwareOutcome Run(const std::function<void(int percent)> &progress);

private:
    FirmwareOutcome Stream(TimedTcpClient &tcp, QFile &file, const std::function<void(int)> &progress,
                           std::uint64_t &sent);
    FirmwareOutcome AwaitResult(TimedTcpClient &tcp);
    // Until what was sent has left for the board (false, logged, when it
    // does not within the send time-out).
    bool AwaitSent(TimedTcpClient &tcp);
    bool SendFrame(TimedTcpClient &tcp, std::uint8_t code, std::uint32_t value = 0,
                   FirmwareFrame::ByteOrder order = FirmwareFrame::ByteOrder::Little);
    QString Describe() const;

    FirmwareTarget m_target;
    QString m_path;
    PackageDigest m_confirmed;
    FirmwareTiming m_timing;
    const std::atomic<bool> &m_stop;
};

// A board's version, "%x.%x" of the reply's bytes 7 and 8; nothing when the
// board could not be reached or did not answer within the receives.
std::optional<QString> QueryFirmwareVersion(const FirmwareTarget &target, const FirmwareTiming &timing,
                                            const std::atomic<bool> &stop);

// Cuts 15-byte replies out of what one receive window brings; bytes of a
// window that never made a whole frame are dropped, so a short answer is
// never joined with a later one.
std::optional<FirmwareFrame::Reply> ReceiveFirmwareReply(TimedTcpClient &tcp, std::vector<std::uint8_t> &pending,
                                                         std::uint8_t code, int receives,
                                                         std::chrono::milliseconds receiveTimeout);

} // namespace slate
