#pragma once

#include "device/protocol/RawReplies.h"
#include "device/tables/CaptionSetting.h"

namespace slate {

class CaptionPanelModel;
class OutputTable;
class ReplyHandlerHost;

// The caption replies: a channel's settings (0x0224), stored by its channel
// and shown, and the outputs that show a channel (0x0221), stored in their
// screens. A channel other than 0 or 1 is ignored. Window thread.
class CaptionReplyHandlers {
public:
    CaptionReplyHandlers(ReplyHandlerHost &host, OutputTable &outputs, CaptionPanelModel &panel)
        : m_host(host), m_outputs(outputs), m_panel(panel)
    {
    }

    void OnReplyCaptionSettings(const _CAPTION_SETTING &record);
    void OnReplyCaptionChannel(const RawReply32 &reply);

private:
    ReplyHandlerHost &m_host;
    OutputTable &m_outputs;
    CaptionPanelModel &m_panel;
};

} // namespace slate
