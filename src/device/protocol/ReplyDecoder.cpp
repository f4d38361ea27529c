/*
 * Turns one reply frame into the records it delivers. DecodeReply finds the frame's id by binary
 * search in kDecoders, a compile-time table kept sorted by id. It wraps the parameter bytes in
 * ReplyBytes and passes them with a ReplySink to the entry's decoder, which pushes records under
 * the entry's key or logs a drop. Small decoders for empty, one-byte and raw-copy replies live
 * here.
 */
#include "device/protocol/ReplyDecoder.h"

#include "device/files/CommandLog.h"
#include "device/protocol/ReplyDecoding.h"
#include "device/protocol/ReplyIds.h"

#include <algorithm>
#include <array>

namespace slate {

namespace decoding {

void ReplySink::drop(const QString &reason) const
{
    // The processor's values: a stream of bad ones is logged once per interval.
    const QString kind = QStringLiteral("Reply 0x%1 dropped").arg(id_, 4, 16, QLatin1Char('0'));
    LogCommandError(kind, kind + QStringLiteral(": ") + reason);
}

QString ByteText(ReplyBytes &p, std::size_t first, std::size_t max)
{
    QString text;
    // The size bound keeps every read inside the parameters, so text alone never makes the reader
    // fail; it stops at a zero byte, at max characters or at the end.
    for (std::size_t k = first; k < first + max && k < p.size(); ++k) {
        const std::uint8_t c = p.p(k);
        if (c == 0)
            break;
        // Each byte becomes the character with the same code, 0..255.
        text.append(QChar(char16_t(c)));
    }
    return text;
}

namespace {

void DecodeNone(ReplyBytes &, ReplySink &sink)
{
    sink.deliver(std::monostate{});
}

void DecodeFirstByte(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(ByteReply{p.p(0)});
}

template <std::size_t N>
void DecodeRaw(ReplyBytes &p, ReplySink &sink)
{
    RawReply<N> raw;
    // All N bytes are read even when the handler uses fewer, so a frame shorter than N is left to
    // the ok() check in DecodeReply.
    for (std::size_t k = 0; k < N; ++k)
        raw.bytes[k] = p.p(k);
    sink.deliver(raw);
}

// id is matched against the frame; key is the callback key every record goes under, equal to id
// except for the input signal, input port and multi-preview window replies.
struct DecoderEntry {
    std::uint16_t id;
    std::uint16_t key;
    Decoder decode;
};

// Sorted by id.
constexpr DecoderEntry kDecoders[] = {
    {RPL_IDLE, RPL_IDLE, DecodeIdle},
    {RPL_INPUT_SIGNAL, KEY_INPUT_SIGNAL, DecodeInputSignal},
    {RPL_DATA_EXCHANGE, RPL_DATA_EXCHANGE, DecodeDataExchange},
    {RPL_LAYER_ERROR, RPL_LAYER_ERROR, DecodeLayerError},
    {RPL_LOAD_BACKGROUND, RPL_LOAD_BACKGROUND, DecodeLoadBackground},
    {RPL_DEVICE_STATUS, RPL_DEVICE_STATUS, DecodeDeviceStatus},
    {RPL_TEMPERATURE, RPL_TEMPERATURE, DecodeTemperature},
    {RPL_VGA_ADJUST, RPL_VGA_ADJUST, DecodeVgaAdjust},
    {RPL_LAYER, RPL_LAYER, DecodeLayer},
    {RPL_PRESET, RPL_PRESET, DecodePreset},
    {RPL_SCREEN, RPL_SCREEN, DecodeScreen},
    {RPL_VGA_CLOCK, RPL_VGA_CLOCK, DecodeVgaClock},
    {RPL_INPUT_PORT_INFO, RPL_INPUT_PORT_INFO, DecodePortInfo},
    {RPL_OUTPUT_PORT_INFO, RPL_OUTPUT_PORT_INFO, DecodePortInfo},
    {RPL_DEVICE_STATE, RPL_DEVICE_STATE, DecodeDeviceState},
    {RPL_MPIP_INFO, RPL_MPIP_INFO, DecodeMpipInfo},
    {RPL_VOLTAGE, RPL_VOLTAGE, DecodeSupply},
    {RPL_CURRENT, RPL_CURRENT, DecodeSupply},
    {RPL_LOGO_INFO, RPL_LOGO_INFO, DecodeLogoInfo},
    {RPL_MATRIX, RPL_MATRIX, DecodeMatrixText},
    {RPL_UPLOAD_STATUS, RPL_UPLOAD_STATUS, DecodeUploadStatus},
    {RPL_ERASE_DONE, RPL_ERASE_DONE, DecodeEraseDone},
    {RPL_LAYER_GROUPS, RPL_LAYER_GROUPS, DecodeRaw<32>},
    {RPL_BOARD_VERSIONS, RPL_BOARD_VERSIONS, DecodeBoardVersions},
    {RPL_MPIP_WINDOW, RPL_MPIP_INFO, DecodeMpipWindow},
    {RPL_OUTPUT_ADJUST, RPL_OUTPUT_ADJUST, DecodeOutputAdjust},
    {RPL_INPUT_PREVIEW, RPL_INPUT_PREVIEW, DecodeInputPreview},
    {RPL_EDGE_BLENDING, RPL_EDGE_BLENDING, DecodeEdgeBlending},
    {RPL_GAMMA_CURVE, RPL_GAMMA_CURVE, DecodeGammaCurve},
    {RPL_ETH_DEVICE_LIST, RPL_ETH_DEVICE_LIST, DecodeEthDeviceList},
    {RPL_ETH_PORT_ADDRESS, RPL_ETH_PORT_ADDRESS, DecodeEthPortAddress},
    {RPL_ETH_PORT_TYPE, RPL_ETH_PORT_TYPE, DecodeEthPortType},
    {RPL_ETH_PORT_STATUS, RPL_ETH_PORT_STATUS, DecodeEthPortStatus},
    {RPL_ETH_DEVICE_REMOVED, RPL_ETH_DEVICE_REMOVED, DecodeRaw<32>},
    {RPL_EDID, RPL_EDID, DecodeEdid},
    {RPL_LOGO_SLOTS, RPL_LOGO_SLOTS, DecodeNone},
    {RPL_INPUT_PORT, KEY_INPUT_PORT, DecodeInputPort},
    {RPL_CAPTION_CHANNEL, RPL_CAPTION_CHANNEL, DecodeRaw<32>},
    {RPL_BITMAP_ACK, RPL_BITMAP_ACK, DecodeBitmapAck},
    {RPL_BITMAP_UPLOAD, RPL_BITMAP_UPLOAD, DecodeBitmapUpload},
    {RPL_CAPTION_SETTINGS, RPL_CAPTION_SETTINGS, DecodeCaptionSettings},
    {RPL_CAPTION_STATE, RPL_CAPTION_STATE, DecodeFirstByte},
    {RPL_MATRIX_PRESENT, RPL_MATRIX_PRESENT, DecodeFirstByte},
    {RPL_MATRIX_LINKS, RPL_MATRIX_LINKS, DecodeRaw<32>},
    {RPL_MATRIX_SOURCES, RPL_MATRIX_SOURCES, DecodeRaw<32>},
    {RPL_JOB_DONE, RPL_JOB_DONE, DecodeNone},
    {RPL_DEVICE_INFO, RPL_DEVICE_INFO, DecodeRaw<20>},
    {RPL_INPUT_TIMING, RPL_INPUT_TIMING, DecodeInputTiming},
    {RPL_JOB_DONE_EX, RPL_JOB_DONE_EX, DecodeFirstByte},
    {RPL_NETWORK_CONFIG, RPL_NETWORK_CONFIG, DecodeRaw<18>},
};

constexpr bool sortedById()
{
    for (std::size_t i = 1; i < std::size(kDecoders); ++i) {
        // Requires strictly increasing ids, so a duplicate id fails the build as well as a
        // misplaced one.
        if (kDecoders[i - 1].id >= kDecoders[i].id)
            return false;
    }
    return true;
}
static_assert(sortedById(), "the decoder table is searched by id");

// The ids in table order, built at compile time so DecodedReplyIds can hand out a view that lives
// for the whole program.
constexpr auto kDecodedIds = [] {
    std::array<std::uint16_t, std::size(kDecoders)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = kDecoders[i].id;
    return ids;
}();

const DecoderEntry *findDecoder(std::uint16_t id)
{
    const auto it = std::lower_bound(std::begin(kDecoders), std::end(kDecoders), id,
                                     [](const DecoderEntry &entry, std::uint16_t wanted) { return entry.id < wanted; });
    // lower_bound stops at the first id not below the wanted one; an absent id such as 0x0104
    // lands on 0x0105, and the equality test turns that into null.
    return (it != std::end(kDecoders) && it->id == id) ? it : nullptr;
}

} // namespace
} // namespace decoding

std::vector<DeliveredReply> DecodeReply(const CommandFrame &frame)
{
    const decoding::DecoderEntry *entry = decoding::findDecoder(frame.id());
    // Ids without a decoder give nothing and are not logged.
    if (!entry)
        return {};
    decoding::ReplyBytes bytes(frame);
    decoding::ReplySink sink(entry->id, entry->key);
    entry->decode(bytes, sink);
    // Checked after the decoder ran, so records it already delivered are thrown away together and
    // only the drop reason is logged.
    if (!bytes.ok()) {
        sink.drop(QStringLiteral("short parameter bytes"));
        return {};
    }
    return sink.take();
}

std::span<const std::uint16_t> DecodedReplyIds()
{
    return decoding::kDecodedIds;
}

} // namespace slate
