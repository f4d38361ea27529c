#pragma once

#include "device/tables/PortId.h"

#include <QString>

#include <array>
#include <cstdint>

namespace slate {

inline constexpr int kMaxBoardStreams = 9;

// One Ethernet output of the processor as a live-preview source: up to nine
// streams, each previewing one input.
struct _BOARD_INFO {
    std::int32_t streamCount = 0; // at most kMaxBoardStreams
    std::int32_t boardCount = 0; // records in the table, the same in each
    std::int32_t boardIndex = 0; // this record's place in the table
    std::int32_t portIndex = 0; // of the output; picks the board's address
    std::int32_t card = 0;
    std::array<PortId, 10> portIds{}; // the input of each stream
    std::array<std::int32_t, kMaxBoardStreams> streamIndex{};
    std::array<std::uint8_t, kMaxBoardStreams> inUse{};
    QString ip;
    std::uint8_t ready = 0; // reported in the current report cycle

    friend bool operator==(const _BOARD_INFO &, const _BOARD_INFO &) = default;
};

} // namespace slate
