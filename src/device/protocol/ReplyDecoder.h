#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/ReplyRecord.h"

#include <cstdint>
#include <span>
#include <vector>

namespace slate {

struct DeliveredReply {
    std::int16_t key = 0;
    ReplyRecord record;
    friend bool operator==(const DeliveredReply &, const DeliveredReply &) = default;
};

// The records a valid reply frame delivers, in order, each under its callback
// key. Empty for ids without a decoder and for records that fail their checks
// (those are logged). A pure function of the frame's bytes: safe on any thread.
std::vector<DeliveredReply> DecodeReply(const CommandFrame &frame);

// Every reply id DecodeReply has a decoder for.
std::span<const std::uint16_t> DecodedReplyIds();

} // namespace slate
