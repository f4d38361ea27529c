#pragma once

#include <cstdint>

namespace slate {

// Command ids the program sends to the processor, all of them, by id. Reply
// ids are in ReplyIds.h.
// The whole window of one layer; the processor learns a closed layer by it too.
inline constexpr std::uint16_t CMD_SET_LAYER_WINDOW = 0x0100;
inline constexpr std::uint16_t CMD_GET_INPUT_SIGNAL = 0x0103;
inline constexpr std::uint16_t CMD_SET_INPUT_PICTURE = 0x0104;
inline constexpr std::uint16_t CMD_DATA_EXCHANGE = 0x0105;
inline constexpr std::uint16_t CMD_RESET_TO_DEFAULT = 0x0108;
inline constexpr std::uint16_t CMD_LOAD_BACKGROUND = 0x0109;
inline constexpr std::uint16_t CMD_EDID_TIMING = 0x010C;
// [0] 0 recall, 1 store; [1] preset index 0..15.
inline constexpr std::uint16_t CMD_PRESET = 0x010E;
// Every layer's border off.
inline constexpr std::uint16_t CMD_CLEAR_LAYER_BORDERS = 0x0110;
inline constexpr std::uint16_t CMD_GET_VGA_CLOCK = 0x0114;
inline constexpr std::uint16_t CMD_SET_LAYER_GROUP = 0x0112;
inline constexpr std::uint16_t CMD_LAYER_GROUP_FADE = 0x0113;
// A VGA input's position, phase and clock, or its automatic adjustment.
inline constexpr std::uint16_t CMD_SET_INPUT_PARAMS = 0x0115;
inline constexpr std::uint16_t CMD_GET_DEVICE_STATE = 0x012C;
// A multi-preview output's layout code and window sources; asking for its
// windows (answered with one 0x013F report a window); the user layout's
// windows, nine and a closing frame.
inline constexpr std::uint16_t CMD_SET_MPIP_LAYOUT = 0x012D;
inline constexpr std::uint16_t CMD_GET_MPIP_WINDOW = 0x013F;
inline constexpr std::uint16_t CMD_SET_MPIP_WINDOW = 0x0140;
// Switches a matrix input onto a matrix output of the external matrix.
inline constexpr std::uint16_t CMD_SET_MATRIX = 0x0133;
inline constexpr std::uint16_t CMD_ADC_CALIBRATE = 0x0138;
// A background picture, in chunks.
inline constexpr std::uint16_t CMD_BACKGROUND_UPLOAD = 0x0135;
inline constexpr std::uint16_t CMD_SET_OUTPUT_ADJUST = 0x0150;
// Which inputs a preview board's nine streams show.
inline constexpr std::uint16_t CMD_SET_INPUT_PREVIEW = 0x0151;
inline constexpr std::uint16_t CMD_SET_EDGE_BLENDING = 0x0156;
inline constexpr std::uint16_t CMD_SET_GAMMA_CURVE = 0x0157;
inline constexpr std::uint16_t CMD_SET_OUTPUT_FORMAT = 0x0159;
// Ethernet input boards: camera list, port address, camera account, layout.
inline constexpr std::uint16_t CMD_ETH_DEVICE_LIST = 0x0170;
inline constexpr std::uint16_t CMD_ETH_PORT_ADDRESS = 0x0171;
inline constexpr std::uint16_t CMD_SET_OUTPUT_TIME_ADJUST = 0x0160;
inline constexpr std::uint16_t CMD_CAMERA_ACCOUNT = 0x0172;
inline constexpr std::uint16_t CMD_ETH_PORT_TYPE = 0x0173;
inline constexpr std::uint16_t CMD_ETH_PORT_QUERY = 0x0175;
inline constexpr std::uint16_t CMD_ETH_PORT_STATUS = 0x0176;
inline constexpr std::uint16_t CMD_ETH_DEVICE_REMOVE = 0x0177;
inline constexpr std::uint16_t CMD_DP_PAN = 0x0180;
// [0] the kind of data read (0x0F the background and logo slots).
inline constexpr std::uint16_t CMD_READ_DATA = 0x0185;
inline constexpr std::uint16_t CMD_LOGO_SLOTS = 0x0202;
// Moves a layer to another stacking position.
inline constexpr std::uint16_t CMD_MOVE_LAYER_ORDER = 0x0204;
inline constexpr std::uint16_t CMD_GET_DEVICE_INFO = 0x0250;
inline constexpr std::uint16_t CMD_SET_4K_SOURCE = 0x0439;
inline constexpr std::uint16_t CMD_SET_LIVE_CROP = 0x043A;
// Captions: a channel's settings (quick or full form), its outputs, asking
// for both channels' settings, storing them, and starting the outputs anew.
inline constexpr std::uint16_t CMD_CAPTION_SETTINGS = 0x0220;
inline constexpr std::uint16_t CMD_CAPTION_CHANNEL = 0x0221;
inline constexpr std::uint16_t CMD_BITMAP_UPLOAD_CONTROL = 0x0223;
inline constexpr std::uint16_t CMD_GET_CAPTION_SETTINGS = 0x0224;
inline constexpr std::uint16_t CMD_CAPTION_SAVE = 0x0225;
inline constexpr std::uint16_t CMD_SET_REMARK_GEOMETRY = 0x0226;
inline constexpr std::uint16_t CMD_CAPTION_INIT = 0x0227;
// Asks the processor to find the matrix cabling; answered with 0x0242 reports.
inline constexpr std::uint16_t CMD_MATRIX_AUTO_CONFIG = 0x0242;
// One source for every open layer.
inline constexpr std::uint16_t CMD_SET_SOURCE_ALL_LAYERS = 0x043D;
// The processor's own address settings; its reply has the same id.
inline constexpr std::uint16_t CMD_NETWORK_CONFIG = 0x0440;

// Ids of the search on the wire, outside the command space.
inline constexpr std::uint16_t WIRE_SEARCH = 0x8080;
inline constexpr std::uint16_t WIRE_WHERE_IS_HOST = 0x8081;
inline constexpr std::uint16_t WIRE_SET_IP_BY_MAC = 0x8100;

} // namespace slate
