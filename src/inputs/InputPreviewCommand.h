#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/BoardInfo.h"

#include <optional>
#include <span>

namespace slate {

// The board record that lists a stream; none when no board has it.
const _BOARD_INFO *BoardOfStream(std::span<const _BOARD_INFO> boards, int stream);

// 0x0151: tells a preview board which inputs its nine streams show: the
// board's port index and card, then for every stream slot the port index and
// card of its input, whatever the slot's use.
CommandFrame::Params InputPreviewParams(const _BOARD_INFO &board);

} // namespace slate
