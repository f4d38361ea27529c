#pragma once

#include "device/protocol/RawReplies.h"
#include "device/tables/CaptionSetting.h"

#include <functional>
#include <utility>

namespace slate {

class CaptionPanelModel;
class OutputTable;
class ReplyHandlerHost;
struct ReadCopy;

// The caption replies: a channel's settings (0x0224), stored by its channel
// and shown, and the outputs that show a channel (0x0221), stored in their
// screens. A channel other than 0 or 1 is ignored. While a read takes
// reports they go into its copy, shown with the rest of it when it is put in
// place. Window thread.
class CaptionReplyHandlers {
public:
    // `readCopy`: the copy of a read that takes reports, null when none does.
    CaptionReplyHandlers(ReplyHandlerHost &host, OutputTable &outputs, CaptionPanelModel &panel,
                         std::function<ReadCopy *()> readCopy = {})
        : m_host(host), m_outputs(outputs), m_panel(panel), m_readCopy(std::move(readCopy))
    {
    }

    void OnReplyCaptionSettings(const _CAPTION_SETTING &record);
    void OnReplyCaptionChannel(const RawReply32 &reply);

private:
    ReplyHandlerHost &m_host;
    OutputTable &m_outputs;
    CaptionPanelModel &m_panel;
    std::function<ReadCopy *()> m_readCopy;
};

} // namespace slate
