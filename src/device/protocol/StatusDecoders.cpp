// Replies about the device's state and status, presets and board versions.
#include "device/protocol/ReplyDecoding.h"

namespace slate {

// Bytes 1, 6 and 11 to 16 are read by no field.
DeviceStateReply DeviceStateFromBytes(std::span<const std::uint8_t, kDeviceStateBytes> b)
{
    DeviceStateReply r;
    r.backgroundLoading = b[0];
    r.poweredUp = b[2];
    r.fans = {b[3], b[4], b[5]};
    r.time = {b[7], b[8], b[9], b[10]};
    r.p17 = b[17];
    r.deviceState = b[18];
    return r;
}

namespace decoding {

namespace {
constexpr std::uint8_t kIdleReported = 0;
constexpr int kControlBoardTextMax = 31;
} // namespace

void DecodeIdle(ReplyBytes &p, ReplySink &sink)
{
    // Any other P[0] returns without a call to the sink, so nothing is delivered or dropped.
    if (p.p(0) != kIdleReported)
        return;
    IdleReply r;
    // P[k] lands in values[k-1], the checksum takes the next slot, and the remaining values stay
    // 0.
    for (std::size_t k = 1; k < CommandFrame::kParamCount; ++k)
        r.values[k - 1] = p.p(k);
    r.values[CommandFrame::kParamCount - 1] = p.checksum();
    sink.deliver(r);
}

void DecodeDataExchange(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(DataExchangeReply{{p.p(0), p.p(1), p.p(2)}});
}

void DecodeLoadBackground(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(LoadBackgroundReply{p.p(0)});
}

void DecodeDeviceStatus(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(DeviceStatusReply{p.p(0), p.le16(1), p.p(3), p.le16(4)});
}

void DecodeTemperature(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(TemperatureReply{p.p(0), p.p(1), p.p(2), p.p(3), p.p(4), p.p(5)});
}

void DecodeDeviceState(ReplyBytes &p, ReplySink &sink)
{
    // The copy gives the fixed extent that DeviceStateFromBytes requires.
    std::array<std::uint8_t, kDeviceStateBytes> bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = p.p(k);
    sink.deliver(DeviceStateFromBytes(bytes));
}

void DecodeSupply(ReplyBytes &p, ReplySink &sink)
{
    // The arguments follow SupplyReply's field order: port as LE16 at 0, P[4], BE16 at 5 and at 7,
    // and P[3] last.
    sink.deliver(SupplyReply{p.le16(0), p.p(4), p.be16(5), p.be16(7), p.p(3)});
}

void DecodeBoardVersions(ReplyBytes &p, ReplySink &sink)
{
    BoardVersionsReply r;
    // The kind picks the layout; kinds 0 and 1 also read P[31], and kind 1 reads P[30].
    switch (const std::uint8_t kind = p.p(0)) {
    case 0:
        r.kind = kind;
        r.a = p.p(31);
        r.b = p.le16(1);
        r.c = p.le16(3);
        r.d = p.le16(5);
        break;
    case 1:
        r.kind = kind;
        r.e = p.p(31);
        r.f = p.p(30);
        r.g = p.le16(1);
        r.h = p.le16(3);
        break;
    case 2:
        r.kind = kind;
        // The control-board text starts at byte 1 and is cut off after 31 bytes.
        r.text = ByteText(p, 1, kControlBoardTextMax);
        break;
    default:
        // An unknown kind is still delivered, with kind 0 as well, so it reads like an empty
        // kind-0 reply.
        break; // every field 0
    }
    sink.deliver(r);
}

void DecodePreset(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(PresetReply{p.le16(0)});
}

} // namespace decoding
} // namespace slate
