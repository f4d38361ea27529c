#include "device/protocol/CommandQueries.h"

#include "device/protocol/CommandIds.h"

namespace slate {

namespace {

// Parameter byte 2 of the commands that both ask and set: what they do.
constexpr std::uint8_t kInputTimingAsk = 0xFF; // 0x010C: the input's timing, all of it
constexpr std::uint8_t kEthernetAsk = 0x01;    // 0x0170, 0x0171, 0x0173, 0x0177: a board's cameras, address, layout

} // namespace

bool OnlyAsks(const CommandFrame &frame)
{
    const std::uint8_t what = frame.params()[2];
    switch (frame.id()) {
    case CMD_GET_INPUT_SIGNAL:
    case CMD_GET_VGA_CLOCK:
    case CMD_GET_DEVICE_STATE:
    case CMD_GET_MPIP_WINDOW:
    case CMD_ETH_PORT_QUERY:
    case CMD_ETH_PORT_STATUS:
    case CMD_READ_DATA:
    case CMD_GET_CAPTION_SETTINGS:
    case CMD_GET_DEVICE_INFO:
        return true;
    case CMD_EDID_TIMING:
        return what == kInputTimingAsk;
    case CMD_ETH_DEVICE_LIST:
    case CMD_ETH_PORT_ADDRESS:
    case CMD_ETH_PORT_TYPE:
    case CMD_ETH_DEVICE_REMOVE:
        return what == kEthernetAsk;
    default:
        return false;
    }
}

std::optional<SettingQuery> SettingQueryOf(const CommandFrame &frame)
{
    switch (frame.id()) {
    case CMD_GET_INPUT_SIGNAL: return SettingQuery::InputSignal;
    case CMD_GET_MPIP_WINDOW: return SettingQuery::MultiPreviewWindow;
    case CMD_EDID_TIMING:
        if (frame.params()[2] == kInputTimingAsk)
            return SettingQuery::InputTiming;
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace slate
