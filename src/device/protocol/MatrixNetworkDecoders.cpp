// Replies of the external matrix and of the Ethernet input boards.
#include "device/protocol/ReplyDecoding.h"

#include <algorithm>

namespace slate::decoding {

namespace {
constexpr std::size_t kMatrixTextMax = 32;
constexpr std::size_t kEthCameraBytesOffset = 7;
constexpr std::size_t kEthPortTypeCellsOffset = 5;
constexpr std::size_t kEthStatusEntriesOffset = 2;
} // namespace

void DecodeMatrixText(ReplyBytes &p, ReplySink &sink)
{
    sink.deliver(MatrixTextReply{ByteText(p, 0, kMatrixTextMax)});
}

// One packet of a port's camera list: its first camera is camera 25 x P[2].
void DecodeEthDeviceList(ReplyBytes &p, ReplySink &sink)
{
    _ETHPORT_INFO port;
    port.addressPrefix = {p.p(4), p.p(5), p.p(6)};
    port.cameraCount = p.p(3);
    port.lastPacket = p.p(2);
    port.portId = p.le16(0);
    const int inPacket = std::min(kEthCamerasPerPacket, port.cameraCount - kEthCamerasPerPacket * port.lastPacket);
    for (int k = 0; k < inPacket; ++k)
        port.cameraBytes.push_back(p.p(kEthCameraBytesOffset + std::size_t(k)));
    sink.deliver(std::move(port));
}

void DecodeEthPortAddress(ReplyBytes &p, ReplySink &sink)
{
    EthPortAddressReply r;
    r.portId = p.le16(0);
    r.ip = {p.p(3), p.p(4), p.p(5), p.p(6)};
    r.mask = {p.p(7), p.p(8), p.p(9), p.p(10)};
    sink.deliver(r);
}

void DecodeEthPortType(ReplyBytes &p, ReplySink &sink)
{
    EthPortTypeReply r;
    r.portId = p.le16(0);
    r.type = p.p(3);
    r.count = std::min<int>(p.p(4), kEthPortTypeCells);
    for (int k = 0; k < r.count; ++k)
        r.cellCameras[std::size_t(k)] = p.p(kEthPortTypeCellsOffset + std::size_t(k));
    sink.deliver(r);
}

// Entries of four bytes: PortId low, PortId high, detail, code.
void DecodeEthPortStatus(ReplyBytes &p, ReplySink &sink)
{
    const int entries = std::min(int(p.p(0)) - int(p.p(1)), kEthStatusEntriesPerReply);
    for (int k = 0; k < entries; ++k) {
        const std::size_t at = kEthStatusEntriesOffset + 4 * std::size_t(k);
        sink.deliver(EthPortStatusReply{p.le16(at), p.p(at + 3), p.p(at + 2)});
    }
}

} // namespace slate::decoding
