/*
 * Collects per-board records of preview streams into one table, then assigns board addresses,
 * numbers streams and tracks which stream each input uses. SetBoardInfo fills the table until a
 * full round has arrived; AssignAddresses and AssignStreams are then run over it, after which
 * MarkInputs, FindPreviewStream and BindPreviewStream read and change the in-use flags.
 */
#include "workarea/preview/PreviewBoardTable.h"

#include <QStringList>

#include <algorithm>

namespace slate {

namespace {
constexpr int kDefaultAddressBase = 234;
constexpr int kDeviceInfoEntrySize = 5;
} // namespace

PreviewBoardTable::Report PreviewBoardTable::SetBoardInfo(const _BOARD_INFO &record)
{
    if (record.streamCount < 0 || record.streamCount > kMaxBoardStreams || record.boardCount < 1)
        return Report::Ignored;
    // The first record passing the count checks sizes the table; later records never resize it,
    // whatever count they carry.
    if (boards_.empty())
        boards_.resize(std::size_t(record.boardCount));
    if (record.boardIndex < 0 || record.boardIndex >= int(boards_.size()))
        return Report::Ignored;

    _BOARD_INFO &board = boards_[std::size_t(record.boardIndex)];
    board.streamCount = record.streamCount;
    board.boardCount = record.boardCount;
    board.boardIndex = record.boardIndex;
    board.portIndex = record.portIndex;
    board.card = record.card;
    std::copy_n(record.portIds.begin(), record.streamCount, board.portIds.begin());
    board.ready = 1;

    // Every board must report before the round completes; the ready flags are then cleared so the
    // next round starts afresh.
    if (std::any_of(boards_.begin(), boards_.end(), [](const _BOARD_INFO &b) { return b.ready == 0; }))
        return Report::Waiting;
    for (_BOARD_INFO &b : boards_)
        b.ready = 0;
    return Report::Completed;
}

void PreviewBoardTable::AssignAddresses(const QString &processorIp, const std::optional<DeviceInfoTable> &deviceInfo)
{
    const QStringList parts = processorIp.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return;
    const QString prefix = parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2] + QLatin1Char('.');
    for (_BOARD_INFO &board : boards_) {
        if (!deviceInfo) {
            // Without a device table the last address part is the port index plus the base, e.g.
            // port 2 on 10.0.0.x gives 10.0.0.236.
            board.ip = prefix + QString::number(board.portIndex + kDefaultAddressBase);
            continue;
        }
        // Entries are five values each, the first a port index and the fifth the last address
        // part; a later match overrides an earlier one, and a board with no match keeps its
        // previous address.
        for (std::size_t e = 0; e + kDeviceInfoEntrySize <= deviceInfo->size(); e += kDeviceInfoEntrySize) {
            if ((*deviceInfo)[e] == board.portIndex)
                board.ip = prefix + QString::number((*deviceInfo)[e + 4]);
        }
    }
}

void PreviewBoardTable::AssignStreams()
{
    for (_BOARD_INFO &board : boards_) {
        for (int k = 0; k < board.streamCount; ++k) {
            // Streams are numbered board by board, e.g. board 1 with 4 streams gets 4 to 7; all
            // are marked free.
            board.streamIndex[std::size_t(k)] = board.boardIndex * board.streamCount + k;
            board.inUse[std::size_t(k)] = 0;
        }
    }
}

void PreviewBoardTable::MarkInputs(std::span<const PortId> inputs)
{
    for (PortId input : inputs) {
        // Returning from the lambda stops at the first matching stream on any board, so each input
        // marks one stream only.
        [&] {
            for (_BOARD_INFO &board : boards_) {
                for (int k = 0; k < board.streamCount; ++k) {
                    if (board.portIds[std::size_t(k)] == input) {
                        board.inUse[std::size_t(k)] = 1;
                        return;
                    }
                }
            }
        }();
    }
}

int PreviewBoardTable::FindPreviewStream(PortId id) const
{
    for (const _BOARD_INFO &board : boards_) {
        for (int k = 0; k < board.streamCount; ++k) {
            if (board.portIds[std::size_t(k)] == id && board.inUse[std::size_t(k)] == 1)
                return board.streamIndex[std::size_t(k)];
        }
    }
    // -1 means no stream is in use for that port.
    return -1;
}

void PreviewBoardTable::BindPreviewStream(int streamIndex, PortId id)
{
    for (_BOARD_INFO &board : boards_) {
        for (int k = 0; k < board.streamCount; ++k) {
            if (board.streamIndex[std::size_t(k)] != streamIndex)
                continue;
            // Freeing a stream keeps its port id, so only the in-use flag tells it is free.
            if (id == kNoPort) {
                board.inUse[std::size_t(k)] = 0;
            } else {
                board.portIds[std::size_t(k)] = id;
                board.inUse[std::size_t(k)] = 1;
            }
        }
    }
}

int PreviewBoardTable::StreamTotal() const
{
    int total = 0;
    for (const _BOARD_INFO &board : boards_)
        total += board.streamCount;
    return total;
}

} // namespace slate
