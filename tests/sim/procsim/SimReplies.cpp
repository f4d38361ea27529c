/*
 * Builds the simulated processor's reply frames as byte vectors, one function per kind of answer.
 * AckParams and Identity fill the shared parameter layouts: an acknowledgement carries the
 * checksum, a two-byte id and the device-state bytes, and an identity carries the MAC and IP. The
 * public functions wrap those into frames with CommandFrame::build and flatten them with BytesOf.
 * IsSentPackage recognises a whole package the host sends by its magic bytes and checksum.
 */
#include "sim/procsim/SimReplies.h"

#include "device/protocol/AckPayload.h"
#include "device/protocol/ReplyIds.h"

#include <algorithm>

namespace slate::sim {

namespace {


CommandFrame::Params AckParams(std::uint8_t checksum, std::uint8_t id0, std::uint8_t id1, const SimState &state)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = checksum;
    p[1] = id0;
    p[2] = id1;
    // Copies all 19 device-state bytes into place, starting at the payload's device-state offset.
    std::copy(state.deviceState.begin(), state.deviceState.end(), p.begin() + AckPayload::kDeviceStateOffset);
    return p;
}

CommandFrame::Params Identity(const SimState &state)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 0x00;
    // MAC takes bytes 3 to 8 and the IPv4 address bytes 9 to 12; bytes 1 and 2 stay blank.
    std::copy(state.mac.begin(), state.mac.end(), p.begin() + 3);
    std::copy(state.ip.begin(), state.ip.end(), p.begin() + 9);
    return p;
}

} // namespace

Answer AckOf(const CommandFrame &frame, const SimState &state)
{
    // The id echoed is the frame's bytes 4 and 5, taken as they stand in the built frame.
    return BytesOf(CommandFrame::build(
        RPL_ACK, AckParams(frame.checksum(), frame.bytes()[4], frame.bytes()[5], state)));
}

Answer AckOfPackage(std::span<const std::uint8_t, LargePackage::kSize> package, const SimState &state)
{
    // A package has only a one-byte id at its header offset, so the second id byte is 0.
    return BytesOf(CommandFrame::build(RPL_ACK, AckParams(package[LargePackage::kChecksumOffset],
                                                        package[LargePackage::kHeaderOffset], 0x00, state)));
}

Answer UploadStatusOf(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = 0x00;
    p[1] = 0x00;
    p[3] = 0x00; // accepted
    // Echoes the four bytes at the package's header offset unchanged as the chunk offset; byte 2
    // is left blank.
    std::copy_n(package.begin() + LargePackage::kHeaderOffset, 4, p.begin() + 4); // offset, low byte first
    return BytesOf(CommandFrame::build(RPL_UPLOAD_STATUS, p));
}

bool IsSentPackage(std::span<const std::uint8_t> bytes)
{
    // Only the first kSize bytes are examined; any bytes after them are ignored.
    if (bytes.size() < LargePackage::kSize)
        return false;
    const auto whole = bytes.first<LargePackage::kSize>();
    for (auto kind : {LargePackageKind::Package, LargePackageKind::Scene, LargePackageKind::Caption}) {
        const auto &magic = LargePackage::magic(kind);
        if (std::equal(magic.begin(), magic.end(), whole.begin()))
            return LargePackage::checksumOf(whole) == whole[LargePackage::kChecksumOffset];
    }
    return false;
}

Answer SearchAnswerOf(const SimState &state)
{
    return BytesOf(CommandFrame::build(0x8080, Identity(state)));
}

Answer WhereIsHost(const SimState &state)
{
    return BytesOf(CommandFrame::build(0x8081, Identity(state)));
}

Answer DeviceStateOf(const SimState &state)
{
    return BytesOf(CommandFrame::build(RPL_DEVICE_STATE, state.deviceState));
}

Answer BytesOf(const CommandFrame &frame)
{
    return {frame.bytes().begin(), frame.bytes().end()};
}

} // namespace slate::sim
