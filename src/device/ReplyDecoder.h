#pragma once

#include "device/CommandFrame.h"
#include "device/ReplyRecord.h"

#include <cstdint>
#include <vector>

namespace slate {

struct DeliveredReply {
    std::int16_t key = 0;
    ReplyRecord record;
};

// The records a valid reply frame delivers, in order, each under its callback
// key. Empty for ids without a decoder and for records that fail their checks.
std::vector<DeliveredReply> DecodeReply(const CommandFrame &frame);

} // namespace slate
