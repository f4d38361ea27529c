#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/ReplyDecoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace slate::test {

// A reply frame whose parameter bytes are zero except those given as
// (position, value) pairs.
inline CommandFrame ReplyFrame(std::uint16_t id, std::initializer_list<std::pair<int, int>> bytes = {})
{
    CommandFrame::Params params{};
    for (const auto &[at, value] : bytes)
        params[std::size_t(at)] = std::uint8_t(value);
    return CommandFrame::build(id, params);
}

inline DeliveredReply Delivered(std::uint16_t key, ReplyRecord record)
{
    return {std::int16_t(key), std::move(record)};
}

// One decoding case: frame bytes in, the (key, record) list expected out.
struct Case {
    const char *name;
    CommandFrame frame;
    std::vector<DeliveredReply> expected;
};

inline void RunCases(const std::vector<Case> &cases)
{
    for (const auto &c : cases)
        EXPECT_EQ(DecodeReply(c.frame), c.expected) << c.name;
}

} // namespace slate::test
