#pragma once

#include <cstdint>

namespace slate {

// Command ids the program sends to the processor. Reply ids are in ReplyIds.h.
inline constexpr std::uint16_t CMD_DATA_EXCHANGE = 0x0105;
inline constexpr std::uint16_t CMD_RESET_TO_DEFAULT = 0x0108;
inline constexpr std::uint16_t CMD_LOAD_BACKGROUND = 0x0109;
inline constexpr std::uint16_t CMD_GET_DEVICE_STATE = 0x012C;
inline constexpr std::uint16_t CMD_SET_OUTPUT_ADJUST = 0x0150;
// Which inputs a preview board's nine streams show.
inline constexpr std::uint16_t CMD_SET_INPUT_PREVIEW = 0x0151;
inline constexpr std::uint16_t CMD_SET_EDGE_BLENDING = 0x0156;
inline constexpr std::uint16_t CMD_SET_GAMMA_CURVE = 0x0157;
inline constexpr std::uint16_t CMD_SET_OUTPUT_FORMAT = 0x0159;
inline constexpr std::uint16_t CMD_CAMERA_ACCOUNT = 0x0172;
inline constexpr std::uint16_t CMD_ETH_PORT_QUERY = 0x0175;
inline constexpr std::uint16_t CMD_ETH_PORT_STATUS = 0x0176;
inline constexpr std::uint16_t CMD_ETH_DEVICE_REMOVE = 0x0177;
// The processor's own address settings; its reply has the same id.
inline constexpr std::uint16_t CMD_NETWORK_CONFIG = 0x0440;

// Ids of the search on the wire, outside the command space.
inline constexpr std::uint16_t WIRE_SEARCH = 0x8080;
inline constexpr std::uint16_t WIRE_WHERE_IS_HOST = 0x8081;
inline constexpr std::uint16_t WIRE_SET_IP_BY_MAC = 0x8100;

} // namespace slate
