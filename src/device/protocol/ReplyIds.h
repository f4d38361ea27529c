/*
 * Lists the processor's reply ids in increasing order, and each one has an entry in the decoder
 * table of ReplyDecoder.cpp. That table must keep the same strict order, since a static_assert
 * checks it and the lookup relies on it.
 */
#pragma once

#include <cstdint>

#include "device/protocol/ReplyKeys.h"

namespace slate {

// Reply ids of the processor. A reply is delivered under its own id as the
// callback key unless ReplyKeys.h names another.
inline constexpr std::uint16_t RPL_IDLE = 0x0102;
// Decoded as layout A and delivered under KEY_INPUT_SIGNAL, 0x0301, not under its own id.
inline constexpr std::uint16_t RPL_INPUT_SIGNAL = 0x0103;
inline constexpr std::uint16_t RPL_DATA_EXCHANGE = 0x0105;
inline constexpr std::uint16_t RPL_LAYER_ERROR = 0x0107;
inline constexpr std::uint16_t RPL_LOAD_BACKGROUND = 0x0109;
inline constexpr std::uint16_t RPL_DEVICE_STATUS = 0x010A;
inline constexpr std::uint16_t RPL_TEMPERATURE = 0x010B;
inline constexpr std::uint16_t RPL_VGA_ADJUST = 0x010C;
inline constexpr std::uint16_t RPL_LAYER = 0x010D;
inline constexpr std::uint16_t RPL_PRESET = 0x010E;
inline constexpr std::uint16_t RPL_SCREEN = 0x010F;
inline constexpr std::uint16_t RPL_VGA_CLOCK = 0x0114;
// Input and output port lists share DecodePortInfo; only an input total above kMaxInputs is
// dropped.
inline constexpr std::uint16_t RPL_INPUT_PORT_INFO = 0x0120;
inline constexpr std::uint16_t RPL_OUTPUT_PORT_INFO = 0x0121;
inline constexpr std::uint16_t RPL_DEVICE_STATE = 0x012C;
inline constexpr std::uint16_t RPL_MPIP_INFO = 0x012E;
// Voltage and current replies share DecodeSupply.
inline constexpr std::uint16_t RPL_VOLTAGE = 0x0130;
inline constexpr std::uint16_t RPL_CURRENT = 0x0131;
inline constexpr std::uint16_t RPL_LOGO_INFO = 0x0132;
inline constexpr std::uint16_t RPL_MATRIX = 0x0133;
inline constexpr std::uint16_t RPL_UPLOAD_STATUS = 0x0134;
inline constexpr std::uint16_t RPL_ERASE_DONE = 0x0136;
inline constexpr std::uint16_t RPL_LAYER_GROUPS = 0x0137;
inline constexpr std::uint16_t RPL_BOARD_VERSIONS = 0x0139;
// Delivered as MpipWindowReply under the RPL_MPIP_INFO key, so handlers of that key receive both
// record types.
inline constexpr std::uint16_t RPL_MPIP_WINDOW = 0x013F;
inline constexpr std::uint16_t RPL_OUTPUT_ADJUST = 0x0150;
inline constexpr std::uint16_t RPL_INPUT_PREVIEW = 0x0151;
inline constexpr std::uint16_t RPL_EDGE_BLENDING = 0x0156;
inline constexpr std::uint16_t RPL_GAMMA_CURVE = 0x0157;
inline constexpr std::uint16_t RPL_ETH_DEVICE_LIST = 0x0170;
inline constexpr std::uint16_t RPL_ETH_PORT_ADDRESS = 0x0171;
inline constexpr std::uint16_t RPL_ETH_PORT_TYPE = 0x0173;
inline constexpr std::uint16_t RPL_ETH_PORT_STATUS = 0x0174;
inline constexpr std::uint16_t RPL_ETH_DEVICE_REMOVED = 0x0177;
inline constexpr std::uint16_t RPL_EDID = 0x0180;
// Carries no record: delivered as std::monostate.
inline constexpr std::uint16_t RPL_LOGO_SLOTS = 0x0202;
// Decoded as layout B into the same _SIGNAL_INFO record and delivered under 0x0103, the id of
// RPL_INPUT_SIGNAL, whose own records go under 0x0301.
inline constexpr std::uint16_t RPL_INPUT_PORT = 0x0205;
inline constexpr std::uint16_t RPL_CAPTION_CHANNEL = 0x0221;
inline constexpr std::uint16_t RPL_BITMAP_ACK = 0x0222;
inline constexpr std::uint16_t RPL_BITMAP_UPLOAD = 0x0223;
inline constexpr std::uint16_t RPL_CAPTION_SETTINGS = 0x0224;
inline constexpr std::uint16_t RPL_CAPTION_STATE = 0x0225;
inline constexpr std::uint16_t RPL_MATRIX_PRESENT = 0x0240;
inline constexpr std::uint16_t RPL_MATRIX_LINKS = 0x0241;
inline constexpr std::uint16_t RPL_MATRIX_SOURCES = 0x0242;
// Carries no record, while RPL_JOB_DONE_EX delivers its first byte.
inline constexpr std::uint16_t RPL_JOB_DONE = 0x0243;
inline constexpr std::uint16_t RPL_DEVICE_INFO = 0x0250;
inline constexpr std::uint16_t RPL_INPUT_TIMING = 0x043B;
inline constexpr std::uint16_t RPL_JOB_DONE_EX = 0x043E;
inline constexpr std::uint16_t RPL_NETWORK_CONFIG = 0x0440;


} // namespace slate
