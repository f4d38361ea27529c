#pragma once

#include <cstdint>
#include <span>

namespace slate {

// A byte link to the processor that the communication object writes to (the
// serial port, the TCP link). It only moves bytes: what it receives goes back
// through CFXSocket::OnSerialBytes / OnTcpBytes.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    virtual void WriteBytes(std::span<const std::uint8_t> bytes) = 0;
    virtual void Close() = 0;
};

} // namespace slate
