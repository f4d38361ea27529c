// Replies about ports, input signals, 4K areas, VGA timing and EDID.
#include "device/protocol/ReplyDecoding.h"

namespace slate::decoding {

namespace {
constexpr int kPortsPerReport = 6;
} // namespace

// Layout A: little-endian.
void DecodeInputSignal(ReplyBytes &p, ReplySink &sink)
{
    _SIGNAL_INFO s;
    s.id = p.le16(0);
    s.INPUTPORT = p.le16(0);
    s.SIGNALHACTIVE = p.le16(4);
    s.SIGNALVACTIVE = p.le16(6);
    s.CROPHS = p.le16(19);
    s.CROPVS = p.le16(21);
    s.CROPHACTIVE = p.le16(23);
    s.CROPVACTIVE = p.le16(25);
    s.BRIGHTNESS = p.p(8);
    s.CONTRAST = p.p(10);
    s.SATURATION = p.p(12);
    s.SHARPNESS = p.p(14);
    s.RED = p.p(9);
    s.GREEN = p.p(11);
    s.BLUE = p.p(13);
    s.MATRIXCONNECT = p.p(15);
    s.MATRIXOPID = p.p(16);
    s.MATRIXIPID = p.p(17);
    s.matrixValue = p.p(31);
    s.CROPHORG = p.le16(27);
    s.CROPVORG = p.le16(29);
    s.CROPONOFF = p.p(18);
    sink.deliver(s);
}

// Layout B: big-endian geometry at other positions.
void DecodeInputPort(ReplyBytes &p, ReplySink &sink)
{
    _SIGNAL_INFO s;
    s.id = p.le16(0);
    s.INPUTPORT = p.le16(0);
    s.SIGNALHACTIVE = p.be16(2);
    s.SIGNALVACTIVE = p.be16(4);
    s.CROPHS = p.be16(6);
    s.CROPVS = p.be16(8);
    s.CROPHACTIVE = p.be16(10);
    s.CROPVACTIVE = p.be16(12);
    s.BRIGHTNESS = p.p(15);
    s.CONTRAST = p.p(17);
    s.SATURATION = p.p(19);
    s.SHARPNESS = p.p(20);
    s.RED = p.p(14);
    s.GREEN = p.p(16);
    s.BLUE = p.p(18);
    s.MATRIXCONNECT = p.p(21);
    s.MATRIXOPID = p.p(22);
    s.MATRIXIPID = p.p(23);
    s.matrixValue = p.p(29);
    s.CROPHORG = p.be16(24);
    s.CROPVORG = p.be16(26);
    s.CROPONOFF = p.p(28);
    sink.deliver(s);
}

// Up to six ports of a series; reports past the total are not delivered.
void DecodePortInfo(ReplyBytes &p, ReplySink &sink)
{
    const std::uint32_t total = p.le16(0);
    const std::uint32_t first = p.le16(2);
    // An output list of any length is delivered: its handler keeps what fits
    // and tells the operator what it left out.
    if (sink.id() == RPL_INPUT_PORT_INFO && total > std::uint32_t(kMaxInputs)) {
        sink.drop(QStringLiteral("input total %1 above %2").arg(total).arg(kMaxInputs));
        return;
    }
    for (int k = 0; k < kPortsPerReport; ++k) {
        const std::uint32_t index = first + std::uint32_t(k);
        if (index >= total)
            break;
        _PORT_INFO port;
        port.id = p.le16(4 + 4 * std::size_t(k));
        port.index = index;
        port.total = total;
        sink.deliver(port);
    }
}

void DecodeVgaAdjust(ReplyBytes &p, ReplySink &sink)
{
    VgaAdjustReply r;
    r.values = {p.le16(0), p.be16(3), p.be16(5), p.be16(7), p.p(2),
                p.be16(11), p.be16(15), p.be16(13), p.be16(17), p.be16(9)};
    sink.deliver(r);
}

void DecodeVgaClock(ReplyBytes &p, ReplySink &sink)
{
    VgaClockReply r;
    r.value6 = p.le16(6);
    r.value8 = p.le16(8);
    r.value3 = p.p(3);
    r.value4 = p.le16(4);
    r.inputPort = p.le16(0);
    r.value10 = p.le16(10);
    sink.deliver(r);
}

void DecodeEdid(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(EdidReply{p.le16(0), p.be16(5), p.be16(8)});
}

// Four areas; each start and size packs a 14-bit horizontal and a 12-bit
// vertical value into six bytes, the top two horizontal bits in P[30]/P[31].
void DecodeInputTiming(ReplyBytes &p, ReplySink &sink)
{
    const std::uint16_t standWidth = p.le16(25);
    const std::uint16_t standHeight = p.le16(27);
    const bool sized = standWidth != 0 && standHeight != 0;
    for (int i = 0; i < kAreasPer4kInput; ++i) {
        _AREA4K_INFO area;
        area.portIndex = p.p(24);
        area.areaNumber = std::uint8_t(i + 1);
        area.sourceKind = p.p(29);
        if (sized) {
            const std::size_t b = 6 * std::size_t(i);
            const int shift = 2 * i;
            area.W_Hs = std::uint16_t(p.p(b) + 256 * ((p.p(b + 2) & 0x0F) + 16 * ((p.p(30) >> shift) & 3)));
            area.W_Vs = std::uint16_t(p.p(b + 1) + 256 * (p.p(b + 2) >> 4));
            area.W_Hactive = std::uint16_t(p.p(b + 3) + 256 * ((p.p(b + 5) & 0x0F) + 16 * ((p.p(31) >> shift) & 3)));
            area.W_Vactive = std::uint16_t(p.p(b + 4) + 256 * (p.p(b + 5) >> 4));
        }
        area.W_Stand_Hact = standWidth;
        area.W_Stand_Vact = standHeight;
        sink.deliver(area);
    }
}

} // namespace slate::decoding
