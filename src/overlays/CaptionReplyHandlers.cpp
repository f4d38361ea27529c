/*
 * Applies the two caption replies to output state: a channel's settings record, and the list of
 * outputs showing a channel. Each handler drops a channel at or above kCaptionChannelCount. It
 * then writes into the running read's copy when m_readCopy yields one, otherwise into the live
 * table. Only the settings path tells the panel afterwards.
 */
#include "overlays/CaptionReplyHandlers.h"

#include "device/tables/OutputTable.h"
#include "overlays/CaptionPanelModel.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/sync/ReadCopy.h"

namespace slate {

namespace {

// Reply layout: byte 0 is the channel, seven 4-byte entries follow from byte 1, and byte 31 holds
// the off marker.
constexpr std::size_t kChannelOffByte = 31;
constexpr std::uint8_t kChannelOff = 0xFF;
constexpr std::size_t kReportEntries = 7;
constexpr std::size_t kReportEntryBytes = 4;

} // namespace

void CaptionReplyHandlers::OnReplyCaptionSettings(const _CAPTION_SETTING &record)
{
    // Re-armed before the channel check, so a record that is then ignored still counts as an
    // answer.
    m_host.ReArmWatchdog();
    if (record.channel >= kCaptionChannelCount)
        return;
    if (ReadCopy *copy = m_readCopy ? m_readCopy() : nullptr) {
        copy->outputs.captionSettings()[record.channel] = record;
        // The reported flag marks the copy's record as received; the panel is not told now.
        copy->captionSettingsReported[record.channel] = true;
        return;
    }
    m_outputs.captionSettings()[record.channel] = record;
    m_panel.OnSettingsReported(record.channel);
}

void CaptionReplyHandlers::OnReplyCaptionChannel(const RawReply32 &reply)
{
    const auto &b = reply.bytes;
    const std::size_t channel = b[0];
    if (channel >= kCaptionChannelCount)
        return;
    ReadCopy *copy = m_readCopy ? m_readCopy() : nullptr;
    OutputTable &outputs = copy ? copy->outputs : m_outputs;
    // The off marker clears the shown flag on every output that has a screen. The stored caption
    // values are left as they were.
    if (b[kChannelOffByte] == kChannelOff) {
        for (int i = 0; i < int(outputs.count()); ++i)
            if (_OUTPUT_INFO *entry = outputs.at(i); entry && entry->screen)
                entry->screen->captionShown[channel] = 0;
        return;
    }
    for (std::size_t e = 0; e < kReportEntries; ++e) {
        // Entry e starts at byte 1 + 4e. For example, entry 2 takes its port from bytes 9-10 and
        // its value from bytes 11-12, both little-endian. Outputs not named in any entry keep
        // their previous flags.
        const std::size_t at = 1 + e * kReportEntryBytes;
        const PortId port = PortId(b[at] | b[at + 1] << 8);
        const std::uint16_t value = std::uint16_t(b[at + 2] | b[at + 3] << 8);
        _OUTPUT_INFO *entry = outputs.FindOutputByPortId(port);
        if (!entry || !entry->screen)
            continue;
        entry->screen->captionShown[channel] = 1;
        entry->screen->captionValue[channel] = value;
    }
}

} // namespace slate
