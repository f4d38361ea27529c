/*
 * Copies the checksum, both id bytes and the nineteen device-state bytes at 13..31 out of an
 * acknowledgement's parameters.
 */
#include "device/protocol/AckPayload.h"

#include <algorithm>

namespace slate {

AckPayload AckPayload::parse(std::span<const std::uint8_t, CommandFrame::kParamCount> params)
{
    AckPayload ack;
    ack.checksum = params[0];
    ack.idLow = params[1];
    ack.idHigh = params[2];
    std::copy_n(params.begin() + kDeviceStateOffset, kDeviceStateSize, ack.deviceState.begin());
    return ack;
}

} // namespace slate
