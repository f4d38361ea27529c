#pragma once

#include "shell/ReplyRoutes.h"

#include <vector>

namespace slate {

class PortScreenLayerReplies;
class WriteBackSequence;

// The callback keys of the port, signal, screen and layer reports and of the
// data exchange, with their handlers.
std::vector<ReplyRoute> StateSyncReplyRoutes(PortScreenLayerReplies &replies, WriteBackSequence &writeBack);

} // namespace slate
