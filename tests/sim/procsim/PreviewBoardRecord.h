#pragma once

// The processor's report of a preview board pair as the simulated board
// answers it: nine streams, board address 127.0.0.237 (port index 3), and
// `firstInput` as stream 0 of the first board.
#include "device/tables/BoardInfo.h"

#include <cstddef>

namespace slate::sim {

inline _BOARD_INFO PreviewBoardRecord(int index, PortId firstInput, int boards = 2)
{
    _BOARD_INFO r;
    r.streamCount = 9;
    r.boardCount = boards;
    r.boardIndex = index;
    r.portIndex = 3;
    for (int k = 0; k < 9; ++k)
        r.portIds[std::size_t(k)] = PortId(0x1900 + index * 16 + k);
    if (index == 0)
        r.portIds[0] = firstInput;
    return r;
}

} // namespace slate::sim
