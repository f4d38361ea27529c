/*
 * Passes upload replies to the shared upload channel and caption-state bytes to the listener,
 * re-arming the watchdog first each time.
 */
#include "shell/UploadHandlers.h"

#include "shell/ReplyHandlerHost.h"

namespace slate {

void UploadHandlers::OnReplyBitmapAck(const BitmapAckReply &reply)
{
    m_host.ReArmWatchdog();
    m_channel.OnChunkAck(reply);
}

void UploadHandlers::OnReplyBitmapUpload(const BitmapUploadReply &reply)
{
    m_host.ReArmWatchdog();
    m_channel.OnUploadAnswer(reply);
}

void UploadHandlers::OnReplyCaptionState(const ReplyRecord &record)
{
    m_host.ReArmWatchdog();
    // Any record that is not a ByteReply is dropped after the re-arm, and so is every record while
    // no listener is set.
    if (const auto *state = std::get_if<ByteReply>(&record); state && m_captionState)
        m_captionState(state->value);
}

} // namespace slate
