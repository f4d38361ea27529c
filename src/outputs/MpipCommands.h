#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/MpipInfo.h"

namespace slate {

inline constexpr std::uint8_t kMpipClosingMark = 0xAA;

// 0x012D: the nine sources, the output and the layout code of one port.
CommandFrame::Params MpipLayoutParams(const _MPIP_INFO &record);
// 0x013F: asks for the windows of one output.
CommandFrame::Params MpipGetWindowParams(const _MPIP_INFO &record);
// 0x0140: one window of the user layout (byte 31 0x00)...
CommandFrame::Params MpipWindowParams(const _MPIP_INFO &record, int window);
// ...and the frame that closes the nine (byte 31 0xAA).
CommandFrame::Params MpipClosingParams(const _MPIP_INFO &record);

} // namespace slate
