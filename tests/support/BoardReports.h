#pragma once

// The processor's report of its display boards after a network connection:
// one board behind each Ethernet output given, with all nine streams.
#include "device/tables/BoardInfo.h"
#include "device/tables/PortId.h"
#include "shell/sync/DeviceModel.h"

#include <vector>

namespace slate::test {

inline void ReportBoards(DeviceModel &model, const std::vector<PortId> &outputs)
{
    model.poweredUpRead = true;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        _BOARD_INFO record;
        record.streamCount = kMaxBoardStreams;
        record.boardCount = std::int32_t(outputs.size());
        record.boardIndex = std::int32_t(i);
        record.portIndex = PortIndexOf(outputs[i]);
        emit model.boardInfoReceived(record);
    }
}

} // namespace slate::test
