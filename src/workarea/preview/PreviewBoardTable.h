#pragma once

#include "device/tables/BoardInfo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace slate {

// The four 5-byte entries of the device-information reply: byte 0 a port
// index, byte 4 the last part of that board's address.
using DeviceInfoTable = std::array<std::uint8_t, 20>;

// The network-board table: one record per Ethernet output, filled by the
// processor's reports. Records 2i and 2i+1 form board pair i, which shares the
// address of record 2i and player indexes 18i to 18i+17. One owner thread.
class PreviewBoardTable {
public:
    enum class Report {
        Ignored, // out of range: the cycle cannot complete with it
        Waiting, // stored; other records of the cycle are still missing
        Completed // every record reported; ready flags cleared for the next cycle
    };
    // Creates the table from the first record's board count; stores the record
    // at its board index. A record with more than nine streams, a board count
    // below one or an index outside the table is ignored.
    Report SetBoardInfo(const _BOARD_INFO &record);

    // Each board's address: the first three parts of the processor's and a last
    // part from the device information (last matching entry) when there is
    // some, else the port index + 234. Boards keep their text when nothing
    // matches or the processor's address has fewer than four parts.
    void AssignAddresses(const QString &processorIp, const std::optional<DeviceInfoTable> &deviceInfo);
    // streamIndex = boardIndex x streamCount + k; every inUse cleared.
    void AssignStreams();
    // For each input in order, the first stream previewing it is marked in use.
    void MarkInputs(std::span<const PortId> inputs);

    // streamIndex of the first in-use stream previewing the port; -1 when none.
    int FindPreviewStream(PortId id) const;
    // Every stream with that index previews the port; kNoPort takes it out of use.
    void BindPreviewStream(int streamIndex, PortId id);

    int StreamTotal() const; // players needed: the sum of the stream counts
    int PairCount() const { return int(boards_.size()) / 2; }
    bool empty() const { return boards_.empty(); }
    std::span<const _BOARD_INFO> boards() const { return boards_; }
    void Release() { boards_.clear(); }

private:
    std::vector<_BOARD_INFO> boards_;
};

} // namespace slate
