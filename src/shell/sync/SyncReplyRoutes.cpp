/*
 * Pairs each report's callback key with the handler that takes it. A route's handler gets the
 * reply as a ReplyRecord variant and calls its member function only when the variant holds that
 * function's record type; any other record under the key is dropped without a call. Only the data
 * exchange goes to the write-back sequence.
 */
#include "shell/sync/SyncReplyRoutes.h"

#include "device/protocol/ReplyIds.h"
#include "shell/sync/PortScreenLayerReplies.h"
#include "shell/sync/WriteBackSequence.h"

namespace slate {

namespace {

// Record is deduced from the handler's parameter, so each route checks for exactly the type its
// handler takes.
template <class Record, class Group>
std::function<void(const ReplyRecord &)> As(Group &group, void (Group::*handler)(const Record &))
{
    // The group is held by reference: it must outlive the routes.
    return [&group, handler](const ReplyRecord &record) {
        if (auto *value = std::get_if<Record>(&record))
            (group.*handler)(*value);
    };
}

} // namespace

std::vector<ReplyRoute> StateSyncReplyRoutes(PortScreenLayerReplies &r, WriteBackSequence &writeBack)
{
    using R = PortScreenLayerReplies;
    // The multi-preview key brings two record kinds, an info record or a window reply, so this one
    // route tries each in turn.
    auto mpip = [&r](const ReplyRecord &record) {
        if (auto *info = std::get_if<_MPIP_INFO>(&record))
            r.OnReplyMpipInfo(*info);
        else if (auto *window = std::get_if<MpipWindowReply>(&record))
            r.OnReplyMpipWindow(*window);
    };
    return {
        {RPL_INPUT_PORT_INFO, As(r, &R::OnReplyInputPortInfo)},
        {RPL_OUTPUT_PORT_INFO, As(r, &R::OnReplyOutputPortInfo)},
        {KEY_INPUT_SIGNAL, As(r, &R::OnReplyInputSignal)},
        {KEY_INPUT_PORT, As(r, &R::OnReplyInputPort)},
        {RPL_INPUT_TIMING, As(r, &R::OnReplyInputTiming)},
        {RPL_SCREEN, As(r, &R::OnReplyScreen)},
        {RPL_LAYER, As(r, &R::OnReplyLayer)},
        {RPL_LAYER_ERROR, As(r, &R::OnReplyLayerError)},
        {RPL_LAYER_GROUPS, As(r, &R::OnReplyLayerGroups)},
        {RPL_OUTPUT_ADJUST, As(r, &R::OnReplyOutputAdjust)},
        {RPL_EDGE_BLENDING, As(r, &R::OnReplyEdgeBlending)},
        {RPL_GAMMA_CURVE, As(r, &R::OnReplyGammaCurve)},
        {RPL_VGA_ADJUST, As(r, &R::OnReplyVgaAdjust)},
        {RPL_VGA_CLOCK, As(r, &R::OnReplyVgaClock)},
        {RPL_EDID, As(r, &R::OnReplyEdid)},
        {RPL_MPIP_INFO, mpip},
        {RPL_INPUT_PREVIEW, As(r, &R::OnReplyInputPreview)},
        {RPL_DATA_EXCHANGE, As(writeBack, &WriteBackSequence::OnReplyDataExchange)},
    };
}

} // namespace slate
