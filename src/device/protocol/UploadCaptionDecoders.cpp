// Replies about uploads (backgrounds, captions, remarks) and caption settings.
#include "device/protocol/ReplyDecoding.h"
#include "device/tables/LogoInfo.h"

namespace slate::decoding {

void DecodeUploadStatus(ReplyBytes &p, ReplySink &sink)
{
    // The argument order follows the fields: the offset as LE32 at 4, the status as BE16 at 0,
    // then P[3].
    sink.deliver(UploadStatusReply{std::int32_t(p.le32(4)), p.be16(0), p.p(3)});
}

void DecodeEraseDone(ReplyBytes &p, ReplySink &sink)
{
    // The bytes go in the order 11, 10, 1, 2, as the reply's field comment lists them.
    sink.deliver(EraseDoneReply{{p.p(11), p.p(10), p.p(1), p.p(2)}});
}

void DecodeBitmapAck(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(BitmapAckReply{std::int32_t(p.le32(1)), p.p(0), p.p(5)});
}

void DecodeBitmapUpload(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(BitmapUploadReply{p.p(0), p.p(1)});
}

void DecodeCaptionSettings(ReplyBytes &p, ReplySink &sink)
{
    _CAPTION_SETTING s;
    s.width = p.le16(4);
    s.height = p.p(6);
    s.hStart = p.le16(7);
    s.vStart = p.le16(9);
    s.direction = p.p(2);
    s.speed = p.p(3);
    s.on = p.p(1);
    s.backAlpha = p.p(15);
    s.foreAlpha = p.p(11);
    s.channel = p.p(0);
    s.foreColor = p.le24(12);
    // Each colour is 24 bits low byte first, at 12 to 14 and 16 to 18; P[15], between them, is the
    // back alpha.
    s.backColor = p.le24(16);
    // The handler stores the record by its channel; only two have storage.
    if (s.channel >= kCaptionChannelCount) {
        sink.drop(QStringLiteral("caption channel %1 out of range").arg(s.channel));
        return;
    }
    sink.deliver(s);
}

} // namespace slate::decoding

namespace slate {

std::optional<SlotDataPart> DecodeSlotDataPart(std::span<const std::uint8_t> package)
{
    constexpr std::size_t kData = 16;
    // A package needs at least 16 + 1342 = 1358 bytes and a kind byte of 0x0F.
    if (package.size() < kData + SlotDataPart::kPartBytes || package[8] != SlotDataPart::kKind)
        return std::nullopt;
    SlotDataPart part;
    part.portIndex = package[9];
    part.card = package[10];
    part.slot = package[11];
    part.part = package[14];
    part.count = package[15];
    // Example: part 7 of 8 ends at 8 × 1342 = 10736 bytes, exactly the thumbnail size, so it is
    // accepted.
    if (part.slot >= SlotDataPart::kSlots || part.count > SlotDataPart::kMaxParts || part.part >= part.count ||
        (part.part + 1) * SlotDataPart::kPartBytes > kLogoThumbnailBytes)
        return std::nullopt;
    // Exactly one part's bytes are copied from offset 16; anything after them in the package is
    // ignored.
    part.data = QByteArray(reinterpret_cast<const char *>(package.data() + kData), SlotDataPart::kPartBytes);
    return part;
}

} // namespace slate
