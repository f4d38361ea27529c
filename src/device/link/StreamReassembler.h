#pragma once

#include "device/protocol/FrameScanner.h"

#include <cstdint>
#include <span>
#include <vector>

namespace slate {

// The scan for byte streams (serial port, TCP), whose reads return whatever
// has arrived: a frame or package cut by the end of a read is kept and
// completed by the next one, so it is delivered once. A frame start or
// package magic whose sum fails is skipped by one byte only, so stray bytes
// never take the replies behind them along. Keeps less than one package's
// bytes between reads.
class StreamReassembler {
public:
    void Feed(std::span<const std::uint8_t> bytes, const FrameScanner::FrameHandler &onFrame,
              const FrameScanner::BadPackageHandler &onBadPackage = {},
              const FrameScanner::DataPackageHandler &onDataPackage = {});
    void Reset() { m_pending.clear(); }
    std::size_t pending() const { return m_pending.size(); }

private:
    // Scans run from its start until the scan reaches stopAt or waits for
    // bytes still to come; returns where it stopped.
    static std::size_t Scan(std::span<const std::uint8_t> run, std::size_t stopAt,
                            const FrameScanner::FrameHandler &onFrame,
                            const FrameScanner::BadPackageHandler &onBadPackage,
                            const FrameScanner::DataPackageHandler &onDataPackage);

    std::vector<std::uint8_t> m_pending;
};

} // namespace slate
