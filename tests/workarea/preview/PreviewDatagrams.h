#pragma once
// Builders of the boards' preview datagrams for the receiver tests.
#include "workarea/preview/PreviewDatagram.h"

#include <cstdint>
#include <vector>

namespace slate::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes PreviewHeaderBytes(std::uint8_t stream, std::uint8_t type)
{
    Bytes d(kPreviewHeaderSize, 0);
    d[0] = 0xFF;
    d[1] = 0x01;
    d[5] = stream;
    d[6] = type;
    return d;
}

inline Bytes Confirm(std::uint8_t mode)
{
    Bytes d = PreviewHeaderBytes(0, kPreviewTypeConfirm);
    d[7] = mode;
    return d;
}

// Payload bytes carry the packet index + 1, so a frame shows where each piece landed.
inline void AddPayload(Bytes &d, int index, int length)
{
    d.insert(d.end(), std::size_t(length), std::uint8_t(index + 1));
}

inline Bytes First(std::uint8_t stream, std::uint16_t count, std::uint16_t frame, int payload = kPreviewPayloadSize)
{
    Bytes d = PreviewHeaderBytes(stream, kPreviewTypeFirst);
    d[7] = std::uint8_t(count >> 8);
    d[8] = std::uint8_t(count);
    d[9] = std::uint8_t(frame >> 8);
    d[10] = std::uint8_t(frame);
    AddPayload(d, 0, payload);
    return d;
}

inline Bytes Next(std::uint8_t stream, std::uint16_t frame, std::uint16_t index, int payload = kPreviewPayloadSize)
{
    Bytes d = PreviewHeaderBytes(stream, kPreviewTypeNext);
    d[9] = std::uint8_t(frame >> 8);
    d[10] = std::uint8_t(frame);
    d[13] = std::uint8_t(index >> 8);
    d[14] = std::uint8_t(index);
    AddPayload(d, index, payload);
    return d;
}

// A continuation datagram without header: the whole datagram is frame bytes.
inline Bytes Raw(int index, int length = kPreviewDatagramMax)
{
    Bytes d;
    AddPayload(d, index, length);
    return d;
}

} // namespace slate::test
