/*
 * Defines DecodeReply; as written it delivers no records for any frame.
 */
#include "device/ReplyDecoder.h"

namespace slate {

std::vector<DeliveredReply> DecodeReply(const CommandFrame &)
{
    return {};
}

} // namespace slate
