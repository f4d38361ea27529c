#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace slate {

// A byte link to the processor that the communication object writes to (the
// serial port, the TCP link). It only moves bytes: what it receives goes back
// through CFXSocket::OnSerialBytes / OnTcpBytes.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    virtual void WriteBytes(std::span<const std::uint8_t> bytes) = 0;
    // As WriteBytes; `begun` runs once the write has begun or was dropped,
    // on whichever thread that happened (a port that holds a write back
    // behind an earlier one begins it later). By default the write begins
    // within the call.
    virtual void WriteBytesTimed(std::span<const std::uint8_t> bytes, std::function<void()> begun)
    {
        WriteBytes(bytes);
        if (begun)
            begun();
    }
    virtual void Close() = 0;
};

} // namespace slate
