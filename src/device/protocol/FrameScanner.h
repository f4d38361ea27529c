#pragma once

#include "device/protocol/CommandFrame.h"

#include <cstdint>
#include <functional>
#include <span>

namespace slate {

// Cuts frames and packages out of one run of received bytes (a datagram, a
// read, or the frames inside a package). Never reads past the run.
//  - ED CB starts a 39-byte frame: dispatched when its sum holds; the scan goes
//    on after its 39 bytes either way. A frame cut by the end of the run ends it.
//  - The package magic starts a 1360-byte package: when its sum holds, its
//    count (at most 34) x 39 bytes from byte 14 are scanned as a run of their
//    own; otherwise it is reported bad. A package cut by the end ends the run.
//  - Anything else is skipped one byte at a time.
class FrameScanner {
public:
    using FrameHandler = std::function<void(const CommandFrame &)>;
    // The package's first 1344 bytes, for the command log.
    using BadPackageHandler = std::function<void(std::span<const std::uint8_t>)>;
    // A valid package that carries no frames (count 0): data the processor
    // sends in one piece, such as a slot's thumbnail part. The whole 1360 bytes.
    using DataPackageHandler = std::function<void(std::span<const std::uint8_t>)>;

    // With framesOnly, packages are not looked for (the search channel).
    static void Scan(std::span<const std::uint8_t> run, const FrameHandler &onFrame,
                     const BadPackageHandler &onBadPackage = {}, bool framesOnly = false,
                     const DataPackageHandler &onDataPackage = {});

    // The frames of a package whose sum was checked: the count's frames as a
    // run; a package without frames goes to onDataPackage.
    static void ScanPackageFrames(std::span<const std::uint8_t> package, const FrameHandler &onFrame,
                                  const DataPackageHandler &onDataPackage = {});
};

} // namespace slate
