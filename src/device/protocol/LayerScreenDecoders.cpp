// Replies about layers, screens, logos and per-output values.
#include "device/protocol/ReplyDecoding.h"

namespace slate::decoding {

namespace {

// DecodeLayerError delivers only when byte 0 has this value. Any other value returns without a
// delivery or a drop message.
constexpr std::uint8_t kLayerErrorReported = 1;

// A 12-bit value: low 8 bits from its own byte, high 4 bits from a nibble of
// a byte it shares with its partner (low nibble first value, high nibble second).
int lowNibbleValue(ReplyBytes &p, std::size_t own, std::size_t shared)
{
    // For example, shared 0x3A and own 0x80 give 0xA x 256 + 0x80 = 2688.
    return ((p.p(shared) & 0x0F) * 256) + p.p(own);
}
int highNibbleValue(ReplyBytes &p, std::size_t own, std::size_t shared)
{
    // Multiplying the masked high nibble by 16 moves it to bits 8-11. For example, shared 0x3A and
    // own 0x20 give 0x300 + 0x20 = 800.
    return ((p.p(shared) & 0xF0) * 16) + p.p(own);
}

bool checkLogoChoice(const _LOGO_INFO &logo, ReplySink &sink)
{
    // Callers deliver the logo only on true. An out-of-range choice is dropped with a message.
    if (logo.choice < kLogoChoiceCount)
        return true;
    sink.drop(QStringLiteral("logo choice %1 out of range").arg(logo.choice));
    return false;
}

} // namespace

void DecodeLayerError(ReplyBytes &p, ReplySink &sink)
{
    if (p.p(0) != kLayerErrorReported)
        return;
    // The layer id is little-endian in bytes 1-2.
    const int layerId = p.le16(1);
    if (layerId >= kLayerCount) {
        sink.drop(QStringLiteral("layer id %1 out of range").arg(layerId));
        return;
    }
    sink.deliver(LayerErrorReply{layerId});
}

void DecodeLayer(ReplyBytes &p, ReplySink &sink)
{
    LayerReply r;
    _LAYER_INFO &layer = r.layer;
    // The id and the total interleave their bytes: the id's high byte is at 28 and its low byte at
    // 30, the total's high byte at 27 and its low byte at 29. For example, P[28] = 1 and P[30] = 4
    // give id 260.
    layer.id = 256 * p.p(28) + p.p(30);
    layer.source = p.le16(0);
    layer.HS = std::int32_t(p.le32(10));
    layer.VS = std::int32_t(p.le32(14));
    layer.HACTIVE = std::int32_t(p.le32(18));
    layer.VACTIVE = std::int32_t(p.le32(22));
    // Byte 26 carries on/off in its low nibble and the 4K area in its high nibble.
    layer.onOff = p.p(26) & 0x0F;
    layer.ZOOMHACTIVE = p.le16(6);
    layer.ZOOMVACTIVE = p.le16(8);
    layer.ZOOMHS = p.le16(2);
    layer.ZOOMVS = p.le16(4);
    layer.transparency = p.p(31);
    layer.area4k = p.p(26) >> 4;
    r.total = 256 * p.p(27) + p.p(29);

    // The checks run after every field is read. Any failure drops the whole reply, so no partial
    // record is delivered.
    if (layer.id >= kLayerCount) {
        sink.drop(QStringLiteral("layer id %1 out of range").arg(layer.id));
        return;
    }
    // The total may equal kLayerCount while an id must stay below it, since the last id is total -
    // 1.
    if (r.total > kLayerCount) {
        sink.drop(QStringLiteral("layer total %1 above %2").arg(r.total).arg(kLayerCount));
        return;
    }
    if (layer.area4k > kMaxLayerArea) {
        sink.drop(QStringLiteral("layer %1 names 4K area %2").arg(layer.id).arg(layer.area4k));
        return;
    }
    sink.deliver(r);
}

// The screen record first, then the output's logo state from the same bytes.
void DecodeScreen(ReplyBytes &p, ReplySink &sink)
{
    _SCREEN_INFO screen;
    // Window left and top share byte 9: left's high bits are in its low nibble and top's are in
    // its high nibble.
    screen.windowLeft = lowNibbleValue(p, 7, 9);
    screen.windowTop = highNibbleValue(p, 8, 9);
    screen.windowWidth = lowNibbleValue(p, 10, 12);
    screen.windowHeight = highNibbleValue(p, 11, 12);
    screen.mosaicLeft = std::int32_t(p.le24(13));
    screen.mosaicTop = std::int32_t(p.le24(16));
    screen.mosaicWidth = p.be16(19);
    screen.mosaicHeight = p.be16(21);
    screen.outputPort = p.le16(0);
    screen.brightness = p.p(27);
    screen.contrast = p.p(29);
    screen.onOff = p.p(2);
    screen.resolutionIndex = p.p(3);
    screen.outputWidth = lowNibbleValue(p, 4, 6);
    screen.outputHeight = highNibbleValue(p, 5, 6);
    // The screen is delivered before the logo is checked, so a bad logo choice drops only the
    // logo.
    sink.deliver(screen);

    _LOGO_INFO logo;
    logo.port = p.le16(0);
    logo.choice = p.p(23);
    logo.red = p.p(24);
    logo.green = p.p(25);
    logo.blue = p.p(26);
    logo.slotMask = p.p(31);
    if (checkLogoChoice(logo, sink))
        sink.deliver(RPL_LOGO_INFO, logo);
}

void DecodeLogoInfo(ReplyBytes &p, ReplySink &sink)
{
    _LOGO_INFO logo;
    logo.port = p.le16(0);
    logo.red = p.p(5);
    logo.green = p.p(6);
    logo.blue = p.p(7);
    logo.slotMask = p.p(8);
    logo.choice = p.p(9);
    logo.loadValues = {p.p(10), p.p(11), p.p(12)};
    if (checkLogoChoice(logo, sink))
        sink.deliver(logo);
}

// Up to 13 consecutive 16-bit values for the outputs first, first + 1, ...
void DecodeOutputAdjust(ReplyBytes &p, ReplySink &sink)
{
    // Byte 2 is the value kind, byte 3 the first output and byte 4 the count.
    const std::uint8_t kind = p.p(2);
    const int first = p.p(3);
    const int count = p.p(4);
    if (count > kMaxOutputPorts) {
        sink.drop(QStringLiteral("output count %1 above %2").arg(count).arg(kMaxOutputPorts));
        return;
    }
    // k = 6, 8, ..., 30 gives 13 values, and index = first + k/2 - 3 runs from first to first +
    // 12. For example, first 13 and count 16 deliver only indices 13, 14 and 15.
    for (std::size_t k = 6; k <= 30; k += 2) {
        const int index = first + int(k / 2) - 3;
        if (index < count)
            sink.deliver(OutputAdjustReply{kind, p.le16(k), index, count});
    }
}

void DecodeEdgeBlending(ReplyBytes &p, ReplySink &sink)
{
    EdgeBlendingReply r;
    r.portIndex = p.p(0);
    r.card = p.p(1);
    const std::uint8_t flags = p.p(2);
    for (std::size_t j = 0; j < kEdgeBlendZoneCount; ++j) {
        EdgeBlendSetting &zone = r.zones[j];
        // Each zone takes two flag bits: bit 2j is enable and bit 2j+1 is direction.
        zone.enable = (flags >> (2 * j)) & 1;
        zone.direction = (flags >> (2 * j + 1)) & 1;
        // Zone j's six bytes start at 3 + 6j: gamma code, user table, big-endian start, then
        // big-endian width. For zone 1 these are bytes 9, 10, 11-12 and 13-14.
        zone.gammaCode = p.p(3 + 6 * j);
        zone.userTable = p.p(4 + 6 * j);
        zone.start = p.be16(5 + 6 * j);
        zone.width = p.be16(7 + 6 * j);
    }
    sink.deliver(r);
}

void DecodeGammaCurve(ReplyBytes &p, ReplySink &sink)
{
    GammaCurveReply r;
    // The port index and card sit at bytes 20 and 21, after the curve points that are read from
    // byte 0.
    r.portIndex = p.p(20);
    r.card = p.p(21);
    for (std::size_t k = 0; k < r.points.size(); ++k)
        r.points[k] = p.p(k);
    sink.deliver(r);
}

} // namespace slate::decoding
