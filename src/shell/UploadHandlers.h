#pragma once

#include "device/link/BitmapUploadChannel.h"
#include "device/protocol/ReplyRecord.h"

#include <functional>

namespace slate {

class ReplyHandlerHost;

// The picture uploads' replies: the processor's answer to an upload's start
// (0x0223) and its chunk acknowledgements (0x0222) go to the one upload
// channel, which passes them to the upload of that kind; the caption state
// (0x0225) goes to whoever shows captions. Each re-arms the watchdog.
class UploadHandlers {
public:
    UploadHandlers(ReplyHandlerHost &host, BitmapUploadChannel &channel) : m_host(host), m_channel(channel) {}

    // The caption panel's answer to "caption stored" (status byte).
    void SetCaptionStateListener(std::function<void(int status)> listener) { m_captionState = std::move(listener); }

    void OnReplyBitmapAck(const BitmapAckReply &reply);
    void OnReplyBitmapUpload(const BitmapUploadReply &reply);
    void OnReplyCaptionState(const ReplyRecord &record);

private:
    ReplyHandlerHost &m_host;
    BitmapUploadChannel &m_channel;
    std::function<void(int)> m_captionState;
};

} // namespace slate
