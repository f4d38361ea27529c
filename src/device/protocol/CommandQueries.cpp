#include "device/protocol/CommandQueries.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/Area4kInfo.h"
#include "device/tables/MpipInfo.h"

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

SettingQuestion InputSignalQuestion(PortId input)
{
    return {SettingQuery::InputSignal, PortId(input & kPortIdentityMask)};
}

SettingQuestion InputTimingQuestion(int portIndex)
{
    return {SettingQuery::InputTiming, std::uint16_t(portIndex & kPortIndexMask)};
}

SettingQuestion MultiPreviewQuestion(PortId output)
{
    return {SettingQuery::MultiPreviewWindow, std::uint16_t(output & (kPortIndexMask | kPortCardMask))};
}

int AnswerParts(SettingQuery kind)
{
    switch (kind) {
    case SettingQuery::InputSignal: return 1;
    case SettingQuery::InputTiming: return kAreasPer4kInput; // one 0x043B, an area a record
    case SettingQuery::MultiPreviewWindow: return kMpipWindowCount; // one 0x013F a window
    }
    return 1;
}

std::optional<SettingQuestion> SettingQuestionOf(const CommandFrame &frame)
{
    const auto p = frame.params();
    const PortId named = PortId(p[0] | p[1] << 8);
    switch (frame.id()) {
    case CMD_GET_INPUT_SIGNAL: return InputSignalQuestion(named);
    case CMD_GET_MPIP_WINDOW: return MultiPreviewQuestion(named);
    case CMD_EDID_TIMING:
        // Asked as [PortId low, high] by the input list and as [index,
        // card] by the timing group: byte 0 holds the port index either way.
        if (p[2] == kInputTimingAsk)
            return InputTimingQuestion(p[0]);
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<SettingChange> SettingChangeOf(const CommandFrame &frame)
{
    const auto p = frame.params();
    const auto every = [](SettingQuestion setting) {
        return SettingChange{setting, std::uint16_t((1u << AnswerParts(setting.kind)) - 1u)};
    };
    switch (frame.id()) {
    case CMD_SET_INPUT_PICTURE: // crop and levels, or their reset
        return every(InputSignalQuestion(PortId(p[0] | p[1] << 8)));
    case CMD_SET_4K_SOURCE: // the connector, which every area's report names
        return every(InputTimingQuestion(p[0]));
    case CMD_SET_LIVE_CROP: {
        // One area's window; an area number out of range may be any of them.
        const SettingQuestion timing = InputTimingQuestion(p[0]);
        if (p[1] < 1 || p[1] > kAreasPer4kInput)
            return every(timing);
        return SettingChange{timing, std::uint16_t(1u << (p[1] - 1))};
    }
    case CMD_SET_MPIP_LAYOUT: // the layout code and the windows' sources
        return every(MultiPreviewQuestion(PortId(p[18] | p[19] << 8)));
    case CMD_SET_MPIP_WINDOW: // the user layout's windows, or the frame that closes them
        return every(MultiPreviewQuestion(PortId(p[0] | p[1] << 8)));
    default: return std::nullopt;
    }
}

} // namespace slate
