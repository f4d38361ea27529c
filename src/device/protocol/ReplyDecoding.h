#pragma once

// Shared by the decoder families; not part of the device library's interface.

#include "device/protocol/ByteReader.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/ReplyDecoder.h"
#include "device/protocol/ReplyIds.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace slate::decoding {

// The parameter bytes P[k] of one reply with the reads the reply formats use.
// Values are zero-extended.
class ReplyBytes {
public:
    explicit ReplyBytes(const CommandFrame &frame) : reader_(frame.params()), checksum_(frame.checksum()) {}

    std::uint8_t p(std::size_t k) { return reader_.u8Or(k); }
    std::uint16_t le16(std::size_t k) { return reader_.u16leOr(k); }
    std::uint16_t be16(std::size_t k) { return reader_.u16beOr(k); }
    std::uint32_t le24(std::size_t k) { return reader_.u24leOr(k); }
    std::uint32_t le32(std::size_t k) { return reader_.u32leOr(k); }
    std::uint8_t checksum() const { return checksum_; }
    std::size_t size() const { return reader_.size(); }
    bool ok() const { return reader_.ok(); }

private:
    ByteReader reader_;
    std::uint8_t checksum_;
};

// Collects what one reply delivers.
class ReplySink {
public:
    ReplySink(std::uint16_t id, std::uint16_t key) : id_(id), key_(key) {}

    std::uint16_t id() const { return id_; }
    void deliver(ReplyRecord record) { deliver(key_, std::move(record)); }
    void deliver(std::uint16_t key, ReplyRecord record)
    {
        out_.push_back({std::int16_t(key), std::move(record)});
    }
    // A record that failed its checks: logged, not delivered.
    void drop(const QString &reason) const;

    std::vector<DeliveredReply> take() { return std::move(out_); }

private:
    std::uint16_t id_;
    std::uint16_t key_;
    std::vector<DeliveredReply> out_;
};

// Bytes P[first], P[first + 1], ... up to the first zero and at most max, one
// character each.
QString ByteText(ReplyBytes &p, std::size_t first, std::size_t max);

using Decoder = void (*)(ReplyBytes &, ReplySink &);

// Ports, signals, 4K areas, VGA and EDID.
void DecodeInputSignal(ReplyBytes &, ReplySink &);
void DecodeInputPort(ReplyBytes &, ReplySink &);
void DecodePortInfo(ReplyBytes &, ReplySink &);
void DecodeVgaAdjust(ReplyBytes &, ReplySink &);
void DecodeVgaClock(ReplyBytes &, ReplySink &);
void DecodeEdid(ReplyBytes &, ReplySink &);
void DecodeInputTiming(ReplyBytes &, ReplySink &);
// Layers, screens, logos and output values.
void DecodeLayerError(ReplyBytes &, ReplySink &);
void DecodeLayer(ReplyBytes &, ReplySink &);
void DecodeScreen(ReplyBytes &, ReplySink &);
void DecodeLogoInfo(ReplyBytes &, ReplySink &);
void DecodeOutputAdjust(ReplyBytes &, ReplySink &);
void DecodeEdgeBlending(ReplyBytes &, ReplySink &);
void DecodeGammaCurve(ReplyBytes &, ReplySink &);
// Multi-preview and preview boards.
void DecodeMpipInfo(ReplyBytes &, ReplySink &);
void DecodeMpipWindow(ReplyBytes &, ReplySink &);
void DecodeInputPreview(ReplyBytes &, ReplySink &);
// Device state and status.
void DecodeIdle(ReplyBytes &, ReplySink &);
void DecodeDataExchange(ReplyBytes &, ReplySink &);
void DecodeLoadBackground(ReplyBytes &, ReplySink &);
void DecodeDeviceStatus(ReplyBytes &, ReplySink &);
void DecodeTemperature(ReplyBytes &, ReplySink &);
void DecodeDeviceState(ReplyBytes &, ReplySink &);
void DecodeSupply(ReplyBytes &, ReplySink &);
void DecodeBoardVersions(ReplyBytes &, ReplySink &);
void DecodePreset(ReplyBytes &, ReplySink &);
// Uploads and captions.
void DecodeUploadStatus(ReplyBytes &, ReplySink &);
void DecodeEraseDone(ReplyBytes &, ReplySink &);
void DecodeBitmapAck(ReplyBytes &, ReplySink &);
void DecodeBitmapUpload(ReplyBytes &, ReplySink &);
void DecodeCaptionSettings(ReplyBytes &, ReplySink &);
// External matrix and Ethernet input boards.
void DecodeMatrixText(ReplyBytes &, ReplySink &);
void DecodeEthDeviceList(ReplyBytes &, ReplySink &);
void DecodeEthPortAddress(ReplyBytes &, ReplySink &);
void DecodeEthPortType(ReplyBytes &, ReplySink &);
void DecodeEthPortStatus(ReplyBytes &, ReplySink &);

} // namespace slate::decoding
